// One input of the site loader fuzz target, shared by the fuzzer and the
// test that replays the seed corpus: the bytes are loaded as a site file
// (named ".wss" and ".qlv"), and a loaded site is walked, written out, loaded
// again and copied. Returns '' when every check held, else what went wrong.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

QString RunSiteLoaderInput(const std::uint8_t* data, std::size_t size);
