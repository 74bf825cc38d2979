// File dialog filters: the stored "Name|*.a;*.b|All|*.*" form as the
// "Name (*.a *.b);;All (*)" form the file dialogs take.
#pragma once

#include <QString>

QString QtFileFilter(const QString& filter);
