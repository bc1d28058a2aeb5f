/*
 * Keeps two caption tables as function-local statics; callers fill and read them by reference.
 */
#include "client/data/format/fieldcaptions.h"

QHash<QString, QString> &goodFieldCaptions()
{
    static QHash<QString, QString> captions;
    return captions;
}

QHash<QString, QString> &customFieldCaptions()
{
    static QHash<QString, QString> captions;
    return captions;
}
