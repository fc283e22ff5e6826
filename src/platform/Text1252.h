#pragma once
// Texts are UTF-8 inside the program and Windows-1252 in files of the system's
// own formats (header strings, text files).
#include <string>
#include <string_view>

// Characters that Windows-1252 cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
// Every byte maps; the five unassigned codes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 control characters of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);
// Number of characters of a UTF-8 text, and its first `count` characters.
// Every name or text the program cuts to a length is cut here, by
// characters: a letter beyond ASCII is never split into its bytes.
size_t Utf8Length(std::string_view utf8);
std::string Utf8Left(std::string_view utf8, size_t count);
// `count` characters from character `first` (from 0); empty past the end.
std::string Utf8Mid(std::string_view utf8, size_t first, size_t count);
// A fixed-width field: the first `width` characters, blanks appended to `width`.
std::string Utf8Field(std::string_view utf8, size_t width);
