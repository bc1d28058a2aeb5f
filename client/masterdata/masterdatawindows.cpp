/*
 * Builds the table that ties command names to the master-data windows, each registered as modal
 * with a function that creates it for a given parent. Providers, customers and business contacts
 * share ContactWindow and differ only in the kind passed.
 */
#include "client/masterdata/masterdatawindows.h"

#include "client/data/masterdata/contacts.h"
#include "client/masterdata/contactwindow.h"
#include "client/masterdata/deptwindow.h"
#include "client/masterdata/fm_companyinfo.h"
#include "client/masterdata/storagewindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations masterDataWindows()
{
    // Those three need lambdas because their constructor takes a kind as well as the parent.
    return {
        {u"storages"_s, {WindowKind::Modal, makeWindow<StorageWindow>}},
        {u"departments"_s, {WindowKind::Modal, makeWindow<DeptWindow>}},
        {u"company"_s, {WindowKind::Modal, makeWindow<Fm_CompanyInfo>}},
        {u"providers"_s, {WindowKind::Modal, [](QWidget *parent) { return new ContactWindow(Contacts::Provider, parent); }}},
        {u"customers"_s, {WindowKind::Modal, [](QWidget *parent) { return new ContactWindow(Contacts::Customer, parent); }}},
        {u"contacts"_s, {WindowKind::Modal, [](QWidget *parent) { return new ContactWindow(Contacts::BusinessContact, parent); }}},
    };
}
