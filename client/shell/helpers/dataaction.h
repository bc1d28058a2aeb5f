#pragma once

#include <QString>

#include <functional>

class QWidget;

// The course of every action that changes data from a window: ask (when there is a
// question), run the data routine under the wait cursor, and show what went wrong: a
// Refusal (a rule said no) as information, any other DbError as an error. Returns whether
// the routine ran through; false when the user said No, the rule refused or it failed.
namespace DataAction {

enum class Outcome { Cancelled, Done, Refused, Failed };

Outcome run(QWidget *parent, const QString &question, const std::function<void()> &routine);
inline bool succeeded(Outcome outcome) { return outcome == Outcome::Done; }

}
