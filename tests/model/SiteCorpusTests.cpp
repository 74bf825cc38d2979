// Replays the site loader's fuzz seed corpus (and any crasher added to it)
// through the same checks the fuzzer runs, without libFuzzer.
#include "SiteLoaderInput.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString CorpusDir() {
    return SourceDir() + "/fuzz/corpus/site_loader";
}

TEST(SiteLoaderCorpus, EveryInputLoadsOrFailsCleanly) {
    const QFileInfoList inputs = QDir(CorpusDir()).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_GE(inputs.size(), 8) << CorpusDir();
    for (const QFileInfo& input : inputs) {
        const QByteArray bytes = ReadAll(input.absoluteFilePath());
        const QString problem = RunSiteLoaderInput(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        EXPECT_EQ(problem, QString()) << input.fileName();
    }
}

} // namespace
