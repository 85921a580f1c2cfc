#pragma once
// Small helpers shared by the game's XML readers: the number conversion every data file uses,
// character-safe truncation of saved texts, and whole-file reads through the engine's file utilities.
#include <cstddef>
#include <optional>
#include <string_view>
#include <string>

class TiXmlDocument;

// Reads a decimal integer like the C conversion does: leading white space, an optional sign, the
// digits up to the first non-digit; 0 when there are none (or no text). Values beyond the int
// range saturate, since the C conversion has no defined result there.
int dataTextToInt(const char* text);

// The first maxChars characters of a UTF-8 text. Cutting at a byte count could split a character
// and leave text that the XML gate rejects on the next read.
std::string cutToChars(const std::string& text, size_t maxChars);

// The whole asset (or absolute path) named, resolved through eng::FileUtils; nullopt (logged) when
// it cannot be read. `who` prefixes the log message.
std::optional<std::string> readDataFile(const std::string& name, const char* who);

// The text of a document built in memory, as the save files are written.
std::string printXml(const TiXmlDocument& doc);

// The text of a save file's document: the root element gets the checksum attribute (the last one,
// so readers that take attributes by position or by name pass over it), filled in over the text.
std::string printSaveXml(TiXmlDocument& doc);
