#pragma once
// Small helpers shared by the game's XML readers: the number conversion every data file uses,
// character-safe truncation of saved texts, and whole-file reads through the engine's file utilities.
#include <cstddef>
#include <functional>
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

// Save files. Each save writes the file whole and atomically and keeps the file it replaces as
// path + ".bak"; false (logged with `who`) when it could not be saved.
bool writeSaveFile(const std::string& path, const std::string& text, const char* who);

enum class SaveLoad { Loaded, FromBackup, Defaults };
// Reads a save file through `accept`, which parses the text and keeps its values (true) or
// rejects it (false, values untouched). Temporaries left by a killed write ("<file>.tmp.*") are
// removed first. A file that cannot be read or is rejected is moved aside to path + ".bad" (the
// newest kept) and the backup is read instead; with neither, the caller keeps its defaults and
// writes them. Every step off the plain path is logged with `who`.
SaveLoad loadSaveFile(const std::string& path, const char* who, const std::function<bool(std::string_view)>& accept);
