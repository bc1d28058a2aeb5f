/*
 * Hands out the version text set at build time and a shortened form; a version without dots comes
 * back unchanged.
 */
#include "common/version.h"

QString ProgramFileVersion()
{
#ifdef PELDA_VERSION
    return QStringLiteral(PELDA_VERSION);
#else
    return {};
#endif
}

QString ShortVersionText(const QString &version)
{
    QString text = version;
    qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.truncate(dot);
    dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.remove(dot, 1);
    return text;
}
