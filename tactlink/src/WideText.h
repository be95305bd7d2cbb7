#pragma once

#include <string>

/// UTF-8 form of a wide (UTF-32) text such as hidapi's error strings; "" for nullptr.
/// Code points that are not valid Unicode become U+FFFD.
std::string utf8FromWide(const wchar_t* text);
