// Replays the rich-text form fuzz target's seed corpus (and any input the
// fuzzer found, once fixed) through the same checks, without libFuzzer.
#include "RichTextFormInput.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(RichTextFormCorpus, EveryInputLoadsWholeOrNotAtAll) {
    const QString dir = SourceDir() + "/fuzz/corpus/richtext_form";
    const QFileInfoList inputs = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_GE(inputs.size(), 6) << dir;
    for (const QFileInfo& input : inputs) {
        const QByteArray bytes = ReadAll(input.absoluteFilePath());
        const QString problem = RunRichTextFormInput(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        EXPECT_EQ(problem, QString()) << input.fileName();
    }
}

} // namespace
