#pragma once
// The layouts of a family's members, built once from the family's member table and found by the
// export name a bank or an account is configured with.

#include "importers/Frame.h"

#include <QLatin1StringView>
#include <utility>
#include <vector>

namespace importers {

class FamilyLayouts {
public:
    // Each member names its export in `exportName`; `layoutOf` builds its layout.
    template <class Member, std::size_t N>
    FamilyLayouts(const Member (&members)[N], ImporterLayout (*layoutOf)(const Member &)) {
        for (const Member &m : members)
            layouts_.emplace_back(m.exportName, layoutOf(m));
    }

    // The member's layout, or nullptr when the name is not one of the family's.
    const ImporterLayout *find(QLatin1StringView exportName) const {
        for (const auto &[name, layout] : layouts_)
            if (exportName == QLatin1StringView(name)) return &layout;
        return nullptr;
    }

private:
    std::vector<std::pair<const char *, ImporterLayout>> layouts_;
};

} // namespace importers
