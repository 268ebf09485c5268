/*
 * Attaches typed values to QObjects and finds them again by walking up the parent chain. The
 * registry maps a host to its provider list without owning it; a dynamic property on the host owns
 * the list, so the list ends with the host. attach() creates that list on first use, and nearest()
 * and attachedTo() read it through the registry. dispose() first hides a provider and tells its
 * dependants, then destroys an owned value.
 */
#include "pkg_state_management/common/zm_provider_state.h"

#include "pkg_core/logging/zm_logger.h"

#include <QHash>
#include <QVariant>

#include <exception>
#include <utility>
#include <vector>

namespace pkg_state_management {

namespace {

const pkg_core::ZMLogger& logger() {
    static const pkg_core::ZMLogger& instance =
        pkg_core::ZMLogger::get(QStringLiteral("ZMProvider"));
    return instance;
}

// The providers attached to one host, in the order attached.
class ProviderList {
public:
    explicit ProviderList(const QObject* host);
    ~ProviderList();

    ProviderList(const ProviderList&) = delete;
    ProviderList& operator=(const ProviderList&) = delete;

    std::vector<std::unique_ptr<ZMProviderStateBase>> states;

private:
    const QObject* host_;
};

// Entries are added and removed by ProviderList's constructor and destructor, so none outlives its
// list. There is no locking: keep calls on one thread.
QHash<const QObject*, ProviderList*>& registry() {
    static QHash<const QObject*, ProviderList*> lists;
    return lists;
}

ProviderList::ProviderList(const QObject* host) : host_(host) {
    registry().insert(host, this);
}

ProviderList::~ProviderList() {
    // Done first so that lookups during the teardown no longer reach this list. The host is
    // already being destroyed, so host_ serves only as a key and is not dereferenced.
    registry().remove(host_);
    // Inner providers go first, as a subtree is taken down from the inside out.
    while (!states.empty()) {
        auto state = std::move(states.back());
        states.pop_back();
        // Providers disposed earlier stay in the list; disposing an owned one again would only log
        // "Already disposed".
        if (state->isAttached()) {
            state->dispose();
        }
    }
}

// Kept in a dynamic property of the host. Qt destroys property values after the host's
// children, so the values outlive every widget below the host that may still use them.
struct ProviderListHolder {
    // Shared because QVariant needs a copyable type; copies refer to the same list.
    std::shared_ptr<ProviderList> list;
};

constexpr char kProviderListProperty[] = "zmProviderList";

}  // namespace

ZMProviderStateBase::ZMProviderStateBase(std::type_index type, QString typeName, bool owned,
                                         const void* address, ZMChangeNotifier* notifier)
    : type_(type),
      typeName_(std::move(typeName)),
      owned_(owned),
      address_(address),
      notifier_(notifier) {}

ZMProviderStateBase::~ZMProviderStateBase() = default;

ZMProviderStateBase& ZMProviderStateBase::attach(QObject* host,
                                                 std::unique_ptr<ZMProviderStateBase> state) {
    Q_ASSERT(host != nullptr);
    ProviderList* list = registry().value(host);
    // A later attach to the same host reuses its list; a new list registers itself when
    // constructed.
    if (list == nullptr) {
        auto created = std::make_shared<ProviderList>(host);
        list = created.get();
        host->setProperty(kProviderListProperty,
                          QVariant::fromValue(ProviderListHolder{std::move(created)}));
    }
    state->attached_ = true;
    list->states.push_back(std::move(state));
    // The reference survives growth of the vector, which moves only the owning pointers.
    return *list->states.back();
}

void ZMProviderStateBase::dispose() {
    if (attached_) {
        // Cleared before the signal, so a lookup made from a slot skips this provider. The value
        // still exists then, which lets consumers disconnect from its notifier.
        attached_ = false;
        emit removed();
    }
    if (!owned_) {
        return;
    }
    if (disposed_) {
        logger().severe(QStringLiteral("Already disposed"));
        return;
    }
    disposed_ = true;
    if (notifier_ != nullptr) {
        // A throwing notifier must not keep releaseValue() from running, nor let an exception
        // escape ProviderList's destructor, which would end the program.
        try {
            notifier_->dispose();
        } catch (const std::exception& e) {
            logger().severe(QString::fromUtf8(e.what()));
        } catch (...) {
            logger().severe(QStringLiteral("unknown exception"));
        }
    }
    // Points into the value, so it is cleared before an owned value is deleted.
    notifier_ = nullptr;
    releaseValue();
}

ZMProviderStateBase* ZMProviderStateBase::nearest(const QObject* context, std::type_index type) {
    const auto& lists = registry();
    for (const QObject* object = context; object != nullptr; object = object->parent()) {
        const ProviderList* list = lists.value(object);
        if (list == nullptr) {
            continue;
        }
        for (auto it = list->states.rbegin(); it != list->states.rend(); ++it) {
            // The attached_ test matters because a disposed provider keeps its place in the list
            // until the host goes; an older one of the same type behind it is then found.
            if ((*it)->attached_ && (*it)->type_ == type) {
                return it->get();
            }
        }
    }
    return nullptr;
}

QList<ZMProviderStateBase*> ZMProviderStateBase::attachedTo(const QObject* host) {
    QList<ZMProviderStateBase*> result;
    // A host without a list yields an empty result. The returned pointers are borrowed from the
    // list.
    if (const ProviderList* list = registry().value(host)) {
        for (const auto& state : list->states) {
            if (state->attached_) {
                result.append(state.get());
            }
        }
    }
    return result;
}

}  // namespace pkg_state_management
