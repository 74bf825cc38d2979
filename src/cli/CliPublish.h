// quillon-cli publish: its usage texts (RunPublish is declared with the other
// commands in CliCommands.h).
#pragma once

extern const char* const kPublishArguments; // the usage line after "publish"
extern const char* const kPublishHelp;      // the command's --help text
