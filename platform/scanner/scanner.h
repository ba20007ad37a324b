#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A document scanner as the program sees it: the devices to choose from and one page from the
// chosen one. The program scans through SANE; tests may install another scanner.
struct ScannerDevice {
    QString name;  // what the device is opened by ("test:0")
    QString label; // vendor and model, for the user's choice
};

struct ScanResult {
    QImage image;  // null when no page came
    QString error; // why not (no device, busy, cancelled, failed mid-page); empty with an image
    bool ok() const { return !image.isNull(); }
};

class Scanner {
public:
    virtual ~Scanner() = default;
    // The devices the system offers. Empty with `error` set when they could not be listed.
    virtual QList<ScannerDevice> devices(QString *error) = 0;
    // One page from `device`. Runs on a worker thread: touches no widget.
    virtual ScanResult scan(const QString &device) = 0;
};

namespace Scanners {

// The scanner in use: SANE unless replaced.
Scanner &current();
// Replaces it (not owned); nullptr goes back to SANE.
void setCurrent(Scanner *scanner);

} // namespace Scanners
