#pragma once

#include <QString>

#include <typeinfo>

namespace pkg_state_management {

// The readable name of a type as messages show it: "pkg_x::Outer::Model" becomes "Model",
// "(anonymous namespace)::Record" becomes "Record"; template arguments keep their own
// names without scopes.
QString typeNameOf(const std::type_info& type);

template <class T>
const QString& zmTypeName() {
    static const QString name = typeNameOf(typeid(T));
    return name;
}

}  // namespace pkg_state_management
