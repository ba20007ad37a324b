#pragma once

#include "platform/scanner/scanner.h"

// Scanners reached through SANE. Each call starts SANE and ends it again, so a device plugged in
// meanwhile shows up and nothing stays open between scans.
class SaneScanner : public Scanner {
public:
    QList<ScannerDevice> devices(QString *error) override;
    ScanResult scan(const QString &device) override;
};
