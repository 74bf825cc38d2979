// One input of the V1 importer fuzz target, shared by the fuzzer and the test
// that replays its seed corpus: the bytes are written as a ".qlv" file and
// imported as a page of a new site, which must then save and load again with
// the same pages. Returns '' when every check held, else what went wrong.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

QString RunV1ImportInput(const std::uint8_t* data, std::size_t size);
