#pragma once

#include <QFlags>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace pkg_themes {

// Interaction states of a control, as a button style resolves them.
enum class ZMWidgetState : unsigned {
    hovered = 1u << 0,
    focused = 1u << 1,
    pressed = 1u << 2,
    dragged = 1u << 3,
    selected = 1u << 4,
    disabled = 1u << 5,
    error = 1u << 6,
};
Q_DECLARE_FLAGS(ZMWidgetStates, ZMWidgetState)
Q_DECLARE_OPERATORS_FOR_FLAGS(ZMWidgetStates)

// A value that depends on the interaction state: the first rule whose states intersect the
// given ones decides, else the fallback (which may be unset).
template <class T>
class ZMStateProperty {
public:
    using Rule = std::pair<ZMWidgetStates, T>;

    ZMStateProperty() = default;

    // The same value in every state.
    static ZMStateProperty all(T value) { return ZMStateProperty({}, std::move(value)); }

    // rules in order of precedence, then otherwise.
    static ZMStateProperty resolveWith(std::initializer_list<Rule> rules,
                                       std::optional<T> otherwise) {
        return ZMStateProperty(std::vector<Rule>(rules), std::move(otherwise));
    }

    std::optional<T> resolve(ZMWidgetStates states = {}) const {
        for (const Rule& rule : rules_) {
            if (rule.first & states) {
                return rule.second;
            }
        }
        return otherwise_;
    }

    const std::vector<Rule>& rules() const { return rules_; }
    const std::optional<T>& otherwise() const { return otherwise_; }

    bool operator==(const ZMStateProperty& o) const {
        if (rules_.size() != o.rules_.size() || otherwise_ != o.otherwise_) {
            return false;
        }
        for (std::size_t i = 0; i < rules_.size(); ++i) {
            if (rules_[i].first.toInt() != o.rules_[i].first.toInt() ||
                !(rules_[i].second == o.rules_[i].second)) {
                return false;
            }
        }
        return true;
    }

private:
    ZMStateProperty(std::vector<Rule> rules, std::optional<T> otherwise)
        : rules_(std::move(rules)), otherwise_(std::move(otherwise)) {}

    std::vector<Rule> rules_;
    std::optional<T> otherwise_;
};

}  // namespace pkg_themes
