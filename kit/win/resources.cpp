/*
 * Looks up dialogs, strings and icons by number across the registered tables. A ResourceModule
 * adds its table on construction and removes it on destruction; the first match in registration
 * order wins, so an earlier table hides a later one's duplicate id.
 */
#include "kit/win/resources.h"

#include <algorithm>
#include <vector>

namespace kit {
namespace {

// A function-local static is built on first use, so modules that are themselves static objects can
// register whatever the initialization order.
std::vector<const ResourceTable*>& Tables() {
    static std::vector<const ResourceTable*> tables;
    return tables;
}

template <typename Resource>
const Resource* FindIn(std::span<const Resource> ResourceTable::*field, UINT id) {
    for (const ResourceTable* table : Tables())
        for (const Resource& resource : table->*field)
            if (resource.id == id)
                return &resource;
    return nullptr;
}

} // namespace

ResourceModule::ResourceModule(const ResourceTable& table)
    : m_table(table) {
    // The list points at the module's own copy, but that copy holds only spans: the arrays behind
    // them must outlive the module.
    Tables().push_back(&m_table);
}

ResourceModule::~ResourceModule() {
    auto& tables = Tables();
    tables.erase(std::remove(tables.begin(), tables.end(), &m_table), tables.end());
}

const DialogResource* FindDialogResource(UINT id) {
    return FindIn(&ResourceTable::dialogs, id);
}

const StringResource* FindStringResource(UINT id) {
    return FindIn(&ResourceTable::strings, id);
}

const IconResource* FindIconResource(UINT id) {
    return FindIn(&ResourceTable::icons, id);
}

} // namespace kit

BOOL AfxLoadString(UINT nID, CString& text) {
    const kit::StringResource* resource = kit::FindStringResource(nID);
    text = resource != nullptr ? CString(resource->text) : CString();
    return text.IsEmpty() ? FALSE : TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}
