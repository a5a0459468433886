#pragma once

#include "im/client/CmdBase.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

// The IM commands as data. A row names a command's path, its service root,
// its form fields with their kinds, its log line and what success receives;
// a few shared steps read the rows, so a command is one row and one call.
namespace CmdTable {

enum class Kind {
    Text,       // a text sent unchanged; an absent (null) text stops the command
    Integer,    // a signed 64-bit integer, sent as a number
    TextIfAny,  // a text sent only when it is present and not empty
    TextOrZero, // a text; an absent one sends the number 0
};

struct Field {
    const char* name;
    Kind kind = Kind::Text;
};

enum class Root {
    Im,    // the IM service root
    Group, // the team-group service root (AppConfig::imGroupRoot)
};

enum class Receives {
    Data,         // the reply's "data"
    WholeReply,   // the reply dictionary
    ReplyList,    // the reply list, whole; a reply dictionary is the wrong shape
    DataElements, // a new list of the elements of "data" (empty when it is none)
    DataSilently, // the reply's "data"; failures are reported, never shown, and
                  // the failure path and a reply of the wrong shape give an empty record
};

// What fills the "%1" of a row's log text.
enum class LogWith { Nothing, Result, Reply };

struct Command {
    QString path{};
    std::vector<Field> fields{};
    QString logText{};
    Receives receives = Receives::Data;
    Root root = Root::Im;
    LogWith logWith = LogWith::Nothing;
    bool tipFirst = false;      // the reply's own tip level is shown before anything else
    bool logParameters = false; // "parameters====%1" with the form fields before posting
    bool logExchange = false;   // "requestDic" and "responseDic" lines after the log text
};

// Builds the form fields from `values` (one per field, in the row's order),
// resolves the row's root and posts with the account's token. An absent value
// or an unset root sends nothing and shows nothing: error receives a record
// whose only member is "error_description", before this returns.
// `parts` adds request members such as "fileArr" or "dataArr".
void run(const Command& command, const QVariantList& values, CmdBase::Success success, CmdBase::ErrorBlock error,
         const QVariantMap& parts = {});
// The same with form fields built already.
void post(const Command& command, const QVariantMap& fields, CmdBase::Success success, CmdBase::ErrorBlock error,
          const QVariantMap& parts = {});

// The failure of a request that could not be built: error receives a record
// whose only member is "error_description"; nothing is shown.
void reportUnbuilt(const QString& description, const CmdBase::ErrorBlock& error);

// The "%@" text of one value as the form writer sends it.
QString text(const QVariant& value);

} // namespace CmdTable
