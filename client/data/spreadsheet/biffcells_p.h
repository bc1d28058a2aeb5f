#pragma once

// What libfreexl leaves out of a BIFF8 worksheet: the cached results of formulas and the
// boolean and error constants. Also tells whether the workbook is encrypted.

#include <QByteArray>
#include <QList>
#include <QString>

namespace SheetReading {

struct BiffCell
{
    int row;
    int column;
    QString text;
};

struct BiffExtras
{
    bool container = false; // the compound file holds a workbook stream
    bool readable = false;  // ... and it is BIFF8, walked here
    bool encrypted = false; // the workbook carries a FILEPASS record
    QList<BiffCell> cells;  // of the first worksheet
};

// `file` is the whole compound file.
BiffExtras readBiffExtras(const QByteArray &file);

}
