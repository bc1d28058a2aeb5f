#pragma once

#include <QString>

// The broker's own words: captions, messages and the endings of its log lines.
namespace ServerTexts {
using namespace Qt::Literals::StringLiterals;

inline const QString AppTitle = u"岚澈进销存管理软件SQL网络版"_s;
inline const QString AlreadyRunning = u"已在本机运行。"_s;

inline const QString RequestPassed = u"请求连接，已通过"_s;
inline const QString RequestRefused = u"请求连接，已拒绝"_s;
// One line for the refusals of an address counted over a minute.
inline const QString RequestRefusedTimes = u"请求连接，已拒绝%1次"_s;
inline const QString AllowAnyWarning = u"any：所有地址都能取得数据库连接（含密码）"_s;
inline const QString RequestTooLong = u"请求连接，连接字符串超过255字节，已回复0"_s;
inline const QString RequestNotGbk = u"请求连接，连接字符串含有GBK无法表示的字符，已回复0"_s;

inline const QString StateStarted = u"服务已启动"_s;
inline const QString StatePaused = u"服务已暂停"_s;
inline const QString StateStopped = u"服务已停止"_s;

inline const QString StartPortConflict = u"端口冲突，启动服务失败，请重新设置服务端口!"_s;
inline const QString NoDatabaseSettings = u"没有可用的数据库设置，服务未启动："_s;
inline const QString RestartPortConflict = u"端口冲突，该端口不可用，请重新设置服务端口!"_s;
}
