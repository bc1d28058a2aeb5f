/*
 * Ties the commands dataInit and options to factories for their dialogs, both registered as Modal.
 */
#include "client/system/systemwindows.h"

#include "client/system/fm_datainit.h"
#include "client/system/fm_option.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations systemWindows()
{
    return {
        {u"dataInit"_s, {WindowKind::Modal, makeWindow<Fm_DataInit>}},
        {u"options"_s, {WindowKind::Modal, makeWindow<Fm_Option>}},
    };
}
