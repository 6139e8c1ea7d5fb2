// klf show: one account; its password only when asked for.
#include <algorithm>
#include <iostream>

#include "cli/AccountInput.h"
#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/UserAccounts.h"

namespace keyloft::cli {
namespace {

// The column that --field names; a usage Failure for another name.
Column FieldColumn(const std::string& name) {
  // The name must match an entry of kFieldNames exactly, letter case included.
  const auto found = std::find(kFieldNames.begin(), kFieldNames.end(), name);
  if (found == kFieldNames.end()) {
    throw UsageFailure("\"" + name + "\" is no field: give title, username, password, email, website or notes.");
  }
  // The column is the entry's index in kFieldNames: the name at index 2 becomes
  // static_cast<Column>(2). kFieldNames must therefore list the names in Column order, the same
  // order the loops below rely on.
  return static_cast<Column>(found - kFieldNames.begin());
}

}  // namespace

Command ShowCommand() {
  return {"show",
          "USER TITLE",
          "Show an account of USER. TITLE is its title, letter case ignored; the password is shown only with "
          "--show-password.",
          2,
          2,
          {kPasswordStdinOption,
           kJsonOption,
           kRecordOption,
           {"show-password", "", "show the password too"},
           {"field", "NAME", "print only this field's text: title, username, password, email, website or notes"}},
          [](const Invocation& run) {
            const auto& args = run.args;
            const auto field = args.Value("field");
            // --field is checked before the installation is opened or a password is asked for, so
            // a wrong field name fails at once.
            const std::optional<Column> only = field ? std::optional(FieldColumn(*field)) : std::nullopt;
            Installation installation(run.appFolder);
            PasswordInput passwords(args.Has("password-stdin"));
            const auto& operands = args.Positional();
            UserAccounts accounts(installation, installation.LogIn(installation.FindUser(operands[0]), passwords));
            const int r = accounts.FindRow(operands[1], RecordFrom(args));
            const AccountRow& row = accounts.list().Row(r);
            // --field wins over --json and --show-password. Asking for the password field prints
            // the password even without --show-password.
            if (only) {
              std::cout << ShownText(row, *only) << '\n';
              return kExitDone;
            }
            const bool withPassword = args.Has("show-password");
            if (args.Has("json")) {
              JsonObject object;
              object.Add("record", r + 1);
              // Every column from 0 to kColumnCount - 1 is visited in order, and only the password
              // is skipped unless it was asked for. JSON keys come from kFieldNames, and the text
              // labels below come from kFieldLabels.
              for (int c = 0; c < kColumnCount; ++c) {
                const auto column = static_cast<Column>(c);
                if (column != Column::Password || withPassword)
                  object.Add(kFieldNames[static_cast<std::size_t>(c)], ShownText(row, column));
              }
              std::cout << object.Text() << '\n';
              return kExitDone;
            }
            // As in ls, the record number shown is the row number plus one.
            std::cout << "Record: " << r + 1 << '\n';
            for (int c = 0; c < kColumnCount; ++c) {
              const auto column = static_cast<Column>(c);
              if (column == Column::Password && !withPassword) continue;
              std::cout << kFieldLabels[static_cast<std::size_t>(c)] << ": " << ShownText(row, column) << '\n';
            }
            return kExitDone;
          }};
}

}  // namespace keyloft::cli
