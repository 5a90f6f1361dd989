#pragma once
// The level of a log message, in rising order; a log writes a message when its verbosity is at
// most the message's level.
enum TLogVerb : unsigned char { lvVerbose, lvHints, lvInfos, lvImportant, lvWarnings, lvErrors };
