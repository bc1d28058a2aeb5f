/*
 * Registers the member list under the command "members" as an MDI window.
 */
#include "client/members/memberwindows.h"

#include "client/members/memberwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations memberWindows()
{
    return {
        {u"members"_s, {WindowKind::Mdi, makeWindow<MemberWindow>}},
    };
}
