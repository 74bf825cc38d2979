#include "app/FileFilter.h"

#include <QRegularExpression>
#include <QStringList>

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The name's own pattern list in brackets is replaced by the real one,
        // which the dialog reads from the last brackets of the entry.
        static const QRegularExpression bracketed(R"(\s*\([^()]*\)\s*$)");
        QString name = parts[i];
        name.remove(bracketed);
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            patterns << (p.trimmed() == "*.*" ? QString("*") : p.trimmed());
        out << QString("%1 (%2)").arg(name.trimmed(), patterns.join(' '));
    }
    return out.join(";;");
}
