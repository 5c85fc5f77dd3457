// Loading the localisation tables and the program folder at start-up.
//
// Call, on the user-interface thread before any other thread starts:
//   LoadBundleInfo();  LoadLanguageTables(language);  RememberProgramFolder();
// then look texts up from any thread with LookupText (settings/text_table.h).
//
// Files come from the program's "Resources" folder, found from the folder of the program file
// (never the working folder): "Resources/<language>.lproj/<table>.strings", and the bundle
// name from "Resources/en.lproj/InfoPlist.strings".
#pragma once

#include "settings/text_table.h"

#include <QString>

#include <cstdint>

namespace Zivi {

// The language folder for a language identifier, e.g. u"de.lproj". Chinese of Taiwan,
// Hong Kong and Macao (1028, 3076, 5124) and Japanese (1041) are matched whole; the other
// languages by their low 8 bits; anything else is English.
QString LanguageFolderName(std::uint16_t languageId);

// Whether the program has texts of its own for the language (English included).
bool HasLanguageTable(std::uint16_t languageId);

// The language for texts when the user has chosen none: the first of the user's preferred
// message locales (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) that has a table, otherwise
// the system's default language.
std::uint16_t UserLanguageId();

// The program's "Resources" folder, with a closing "/": "Resources/" beside the program file,
// else the installed one (platform/paths/resources_folder.h).
QString ProgramResourcesFolder();

// Enters the "CFBundleName" default ("Docuvio Pro"), then reads the English information
// table. The bundle name names the settings key.
void LoadBundleInfo();
void LoadBundleInfo(const QString &resourcesFolder);

// Enters each of the five tables' English defaults followed by its file in the language's
// folder. Missing folders and files leave the defaults in place.
void LoadLanguageTables(std::uint16_t languageId);
void LoadLanguageTables(const QString &resourcesFolder, std::uint16_t languageId);

// Stores the folder of the program file; GetProgramFolder returns it (with a closing "/"),
// or an empty text before the call. Resource paths are ProgramResourcesFolder() + "...".
void RememberProgramFolder();
QString GetProgramFolder();

} // namespace Zivi
