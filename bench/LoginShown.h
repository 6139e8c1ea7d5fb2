#pragma once

#include <QWidget>
#include <cstdio>
#include <filesystem>

#include "bench/Drawn.h"
#include "klfvault/KlfVault.h"
#include "platform/Error.h"
#include "store/cipher/KeyTables.h"

namespace keyloft::bench {

// Loads the key tables of `appFolder`, as KLFVAULT does before it shows its
// login window: false, after a message on standard error, when they cannot be
// loaded.
inline bool LoadKeyTablesOf(const std::filesystem::path& appFolder) {
  try {
    LoadKeyTables(appFolder);
    return true;
  } catch (const Error& e) {
    std::fprintf(stderr, "Error %d: %s\n", e.number(), e.what());
    return false;
  }
}

// Shows the login window of `vault` as KLFVAULT does at its start and waits
// until it is drawn: the window, or nothing after a message on standard
// error.
inline QWidget* ShowLoginDrawn(KlfVault& vault) {
  QWidget* login = nullptr;
  bool shown = false;
  const bool drawn = DoUntilDrawn([&] { shown = vault.ShowLogin(); },
                                  [&](const QWidget& painted) {
                                    if (painted.window()->objectName() != "frmLogin") return false;
                                    login = painted.window();
                                    return true;
                                  });
  if (shown && drawn) return login;
  std::fprintf(stderr, "the login window was not drawn\n");
  return nullptr;
}

}  // namespace keyloft::bench
