#pragma once

#include "testfiles.h"

#include "window/form/levellistversions.h"
#include "window/form/mainwindow.h"

// A full disk for the window's next saves (testfiles::TFileSizeLimit), once
// the versions of what the window read or wrote before are kept: they are
// written on a thread of their own, and would meet the full disk as well.
class TFullDisk
{
public:
    TFullDisk(const vantorel::MainWindow &window, qint64 bytes)
        : m_limit((settle(window), bytes))
    {
    }

private:
    static void settle(const vantorel::MainWindow &window)
    {
        for (vantorel::TLevelListVersions *versions : window.findChildren<vantorel::TLevelListVersions *>())
            versions->waitForRecords();
    }

    const testfiles::TFileSizeLimit m_limit;
};
