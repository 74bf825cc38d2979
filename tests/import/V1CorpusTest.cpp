// Replays the V1 importer's fuzz seed corpus (and any crasher added to it)
// through the same checks the fuzzer runs, without libFuzzer.
#include "V1ImportInput.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(V1ImportCorpus, EveryInputImportsOrFailsCleanly) {
    const QString corpus = SourceDir() + "/fuzz/corpus/v1_import";
    const QFileInfoList inputs = QDir(corpus).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_GE(inputs.size(), 5) << corpus.toStdString();
    for (const QFileInfo& input : inputs) {
        const QByteArray bytes = ReadAll(input.absoluteFilePath());
        const QString problem = RunV1ImportInput(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        EXPECT_EQ(problem, QString()) << input.fileName().toStdString();
    }
}

} // namespace
