#pragma once

#include <QString>

// The first letters of the pinyin of the first-level GB2312 characters of `text`, other
// single-byte characters kept as they are ("闫a张" gives "YaZ"). Goods search codes.
QString PinyinInitials(const QString &text);
