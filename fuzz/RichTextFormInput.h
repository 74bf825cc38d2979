// One input of the rich-text form fuzz target, shared by the fuzzer and the
// test that replays its seed corpus: the bytes are loaded as the editors'
// document form; a failed load must leave an empty document, a loaded one
// must write both HTML forms and survive form -> load -> form with the same
// HTML. Returns '' when every check held, else what went wrong. Needs a
// QGuiApplication (fonts).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

QString RunRichTextFormInput(const std::uint8_t* data, std::size_t size);
