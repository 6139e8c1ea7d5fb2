#pragma once

#include <QWidget>
#include <cstdio>

#include "bench/Drawn.h"
#include "klfvault/KlfVault.h"

namespace keyloft::bench {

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
