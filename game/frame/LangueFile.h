#pragma once
// Reading a language file: one child element of the root (of any name) per entry, the element's
// name the key string and its text the display text ("default" when it has none). When a key
// occurs twice the first occurrence stays.
#include <map>
#include <string>
#include <string_view>

#include <tinyxml.h>

// Reads the asset into table. False (logged, table unchanged) when the file is missing or is not
// a document.
bool readLangueFile(const std::string& assetName, TiXmlEncoding enc,
                    std::map<std::string, std::string>& table);

// The same for a text in memory; `what` names it in log messages.
bool parseLangueText(std::string_view text, const std::string& what, TiXmlEncoding enc,
                     std::map<std::string, std::string>& table);
