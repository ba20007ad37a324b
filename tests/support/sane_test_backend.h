#pragma once

class QTemporaryDir;

// SANE's `test` backend as the only scanner, configured in `config` (which SANE_CONFIG_DIR must
// name before SANE first starts): a real scan with no hardware. Without `withBackend`, SANE starts
// with no backend at all.
//
// The backend's module is kept loaded until the process ends. SANE unloads it at sane_exit, and
// what it left allocated would then be reported by the leak checker against a module it can no
// longer name, which no suppression can match; kept loaded, it is named and suppressed like every
// other library's own caches, and a leak of ours is still caught.
void saneTestBackend(const QTemporaryDir &config, bool withBackend = true);
