/*
 * Maps icons to Lucide names and loads the matching SVG texts from resources compiled into the
 * library. A lookup searches the static table of pairs, builds the resource path from the name,
 * reads the text and keeps the result in a slot for that icon, so later lookups skip both search
 * and read. The full map is built on top of the single lookup and therefore fills the slots of all
 * listed icons. Building a path registers the resources first, which must happen before a file can
 * be opened. A mutex guards the slots, while the finished entries can be read without it.
 */
#include "pkg_icons/common/zm_lucide_icons_svg.h"

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <optional>

// The resources live in a static library: nothing references them, so register them by hand.
static void initLucideResources() {
    // The macro declares the generated init function at the place where it is used, so it has to
    // stand outside any namespace; within pkg_icons the linker would look for a symbol of that
    // namespace. The argument must match the name of the resource collection in the build.
    Q_INIT_RESOURCE(pkg_icons_lucide);
}

namespace pkg_icons {

namespace {

// One row of the table. Names may repeat, as clear and close both use "x", but an icon should have
// a single row: the lookup stops at the first match.
struct Entry {
    ZMIcons icon;
    // Points to a string literal, so it stays valid for the whole run. The name serves twice, as
    // the file name of the SVG and as the key for the font code point in the glyph table.
    const char* lucideName;
};

// Keep the names in step with lucide_icons.txt, from which the build embeds the sources.
constexpr Entry kEntries[] = {
    {ZMIcons::compose, "puzzle"},
    {ZMIcons::add, "square-plus"},
    {ZMIcons::application, "settings"},
    {ZMIcons::applications, "grip"},
    {ZMIcons::arrangeAllDown, "arrow-down-to-line"},
    {ZMIcons::arrangeAllUp, "arrow-up-to-line"},
    {ZMIcons::arrangeBottom, "send-to-back"},
    {ZMIcons::arrangeDownward, "square-arrow-down"},
    {ZMIcons::arrangeTop, "bring-to-front"},
    {ZMIcons::arrangeUpward, "square-arrow-up"},
    {ZMIcons::arrowLeft, "arrow-left"},
    {ZMIcons::arrowRight, "arrow-right"},
    {ZMIcons::aspectRatio, "ratio"},
    {ZMIcons::blocked, "shield-ban"},
    {ZMIcons::bugReport, "bug"},
    {ZMIcons::campaign, "package"},
    {ZMIcons::chart, "chart-area"},
    {ZMIcons::chat, "message-square"},
    {ZMIcons::chatMessage, "messages-square"},
    {ZMIcons::check, "check"},
    {ZMIcons::checkboxChecked, "square-check"},
    {ZMIcons::checkboxUnchecked, "square"},
    {ZMIcons::circleCheck, "circle-check"},
    {ZMIcons::circleCheckBig, "circle-check-big"},
    {ZMIcons::chevronsLeft, "chevrons-left"},
    {ZMIcons::chevronsRight, "chevrons-right"},
    {ZMIcons::chevronsUp, "chevrons-up"},
    {ZMIcons::chevronsDown, "chevrons-down"},
    {ZMIcons::children, "ellipsis"},
    {ZMIcons::clear, "x"},
    {ZMIcons::close, "x"},
    {ZMIcons::clock, "clock"},
    {ZMIcons::cloudUpload, "cloud-upload"},
    {ZMIcons::collapseAll, "chevrons-down-up"},
    {ZMIcons::confirm, "shield-check"},
    {ZMIcons::book, "book"},
    {ZMIcons::bookmark, "bookmark"},
    {ZMIcons::contract, "arrow-right-from-line"},
    {ZMIcons::copy, "clipboard-copy"},
    {ZMIcons::create, "pencil"},
    {ZMIcons::customer, "badge-dollar-sign"},
    {ZMIcons::darkMode, "moon"},
    {ZMIcons::dashboard, "layout-dashboard"},
    {ZMIcons::dataArray, "brackets"},
    {ZMIcons::dataObject, "braces"},
    {ZMIcons::decrement, "circle-minus"},
    {ZMIcons::devices, "tablet-smartphone"},
    {ZMIcons::diskFull, "database-zap"},
    {ZMIcons::dna, "landmark"},
    {ZMIcons::down, "chevron-down"},
    {ZMIcons::duplicate, "copy-plus"},
    {ZMIcons::edit, "pencil"},
    {ZMIcons::error, "server-crash"},
    {ZMIcons::expand, "arrow-left-from-line"},
    {ZMIcons::expandAll, "chevrons-up-down"},
    {ZMIcons::export_, "folder-output"},
    {ZMIcons::eyeOff, "eye-off"},
    {ZMIcons::eyeOn, "eye"},
    {ZMIcons::fastForward, "fast-forward"},
    {ZMIcons::fastRewind, "rewind"},
    {ZMIcons::fieldSelect, "grip-horizontal"},
    {ZMIcons::file, "file"},
    {ZMIcons::fileContent, "file-search"},
    {ZMIcons::fileDownload, "download"},
    {ZMIcons::fileSystem, "database"},
    {ZMIcons::fileUpload, "upload"},
    {ZMIcons::firstPage, "chevron-first"},
    {ZMIcons::focus, "focus"},
    {ZMIcons::folder, "folder"},
    {ZMIcons::folderCheck, "folder-check"},
    {ZMIcons::folderDownload, "folder-closed"},
    {ZMIcons::folderLock, "folder-lock"},
    {ZMIcons::folderPen, "folder-pen"},
    {ZMIcons::folderSync, "folder-sync"},
    {ZMIcons::formatAlignCenter, "text-align-center"},
    {ZMIcons::formatAlignJustify, "text-align-justify"},
    {ZMIcons::formatAlignLeft, "text-align-start"},
    {ZMIcons::formatAlignRight, "text-align-end"},
    {ZMIcons::formatBold, "bold"},
    {ZMIcons::formatColorBackground, "paint-bucket"},
    {ZMIcons::formatColorForeground, "baseline"},
    {ZMIcons::formatItalic, "italic"},
    {ZMIcons::formatStrikethrough, "strikethrough"},
    {ZMIcons::formatUnderline, "underline"},
    {ZMIcons::fullscreen, "maximize"},
    {ZMIcons::harddisk, "hard-drive"},
    {ZMIcons::help, "circle-question-mark"},
    {ZMIcons::history, "landmark"},
    {ZMIcons::hourglass, "hourglass"},
    {ZMIcons::image, "camera"},
    {ZMIcons::imageFailed, "camera-off"},
    {ZMIcons::imagebank, "camera"},
    {ZMIcons::import, "folder-input"},
    {ZMIcons::importExport, "arrow-left-right"},
    {ZMIcons::increment, "circle-plus"},
    {ZMIcons::info, "info"},
    {ZMIcons::key, "key-round"},
    {ZMIcons::knowledgeBase, "book-open-check"},
    {ZMIcons::lastPage, "chevron-last"},
    {ZMIcons::layers, "layers"},
    {ZMIcons::lightMode, "sun"},
    {ZMIcons::lineEast, "arrow-right"},
    {ZMIcons::lineNorth, "arrow-up"},
    {ZMIcons::lineNorthEast, "arrow-up-right"},
    {ZMIcons::lineSouthEast, "arrow-down-right"},
    {ZMIcons::list, "table-properties"},
    {ZMIcons::listFilter, "funnel"},
    {ZMIcons::listFilterActive, "funnel-plus"},
    {ZMIcons::lockClose, "lock"},
    {ZMIcons::lockOpen, "lock-open"},
    {ZMIcons::login, "log-in"},
    {ZMIcons::logout, "log-out"},
    {ZMIcons::mail, "mail"},
    {ZMIcons::menu, "menu"},
    {ZMIcons::messages, "messages-square"},
    {ZMIcons::metadata, "tag"},
    {ZMIcons::minus, "minus"},
    {ZMIcons::more, "ellipsis-vertical"},
    {ZMIcons::moveCopy, "folder-symlink"},
    {ZMIcons::moveOneRight, "move-right"},
    {ZMIcons::next, "chevron-right"},
    {ZMIcons::notOk, "thumbs-down"},
    {ZMIcons::offsetLeft, "arrow-right-from-line"},
    {ZMIcons::offsetTop, "arrow-down-from-line"},
    {ZMIcons::ok, "thumbs-up"},
    {ZMIcons::openExternal, "external-link"},
    {ZMIcons::overwrite, "replace"},
    {ZMIcons::paste, "clipboard-paste"},
    {ZMIcons::partyPopper, "party-popper"},
    {ZMIcons::pause, "pause"},
    {ZMIcons::play, "play"},
    {ZMIcons::plus, "plus"},
    {ZMIcons::previous, "chevron-left"},
    {ZMIcons::pubDev, "globe"},
    {ZMIcons::publish, "rss"},
    {ZMIcons::questionAnswer, "shield-question-mark"},
    {ZMIcons::queue, "cloud-cog"},
    {ZMIcons::radioButtonChecked, "circle-dot"},
    {ZMIcons::radioButtonUnchecked, "circle"},
    {ZMIcons::redo, "redo-2"},
    {ZMIcons::reformat, "refresh-ccw-dot"},
    {ZMIcons::refresh, "refresh-ccw"},
    {ZMIcons::remove, "square-minus"},
    {ZMIcons::rename, "file-pen-line"},
    {ZMIcons::restart, "circle-power"},
    {ZMIcons::restore, "archive-restore"},
    {ZMIcons::save, "save"},
    {ZMIcons::search, "search"},
    {ZMIcons::send, "send"},
    {ZMIcons::server, "server"},
    {ZMIcons::serverOffline, "server-off"},
    {ZMIcons::services, "server-cog"},
    {ZMIcons::settings, "wrench"},
    {ZMIcons::shapeBlank, "circle-dot"},
    {ZMIcons::shapeCircle, "circle"},
    {ZMIcons::shapeContainer, "square-dot"},
    {ZMIcons::shapeEllipse, "circle-dashed"},
    {ZMIcons::shapeGrid, "ruler"},
    {ZMIcons::shapeGroup, "group"},
    {ZMIcons::shapeImage, "image"},
    {ZMIcons::shapeNone, "dot"},
    {ZMIcons::shapePage, "file"},
    {ZMIcons::shapePlaceholder, "square-dot"},
    {ZMIcons::shapeRectangle, "rectangle-horizontal"},
    {ZMIcons::shapeText, "square-dashed-text"},
    {ZMIcons::shapeTriangle, "triangle"},
    {ZMIcons::shoppingBasket, "shopping-basket"},
    {ZMIcons::shoppingCart, "shopping-cart"},
    {ZMIcons::shoppingCartAdd, "shopping-cart"},
    {ZMIcons::skip, "skip-forward"},
    {ZMIcons::subscript, "subscript"},
    {ZMIcons::superscript, "superscript"},
    {ZMIcons::swap, "arrow-left-right"},
    {ZMIcons::toggle, "arrow-right-left"},
    {ZMIcons::tool, "wrench"},
    {ZMIcons::touchUp, "square-mouse-pointer"},
    {ZMIcons::transform, "rotate-3d"},
    {ZMIcons::truck, "truck"},
    {ZMIcons::trash, "trash"},
    {ZMIcons::undo, "undo-2"},
    {ZMIcons::ungroup, "ungroup"},
    {ZMIcons::up, "chevron-up"},
    {ZMIcons::updateScripts, "refresh-ccw-dot"},
    {ZMIcons::user, "user"},
    {ZMIcons::userGroup, "users-round"},
    {ZMIcons::userSettings, "wrench"},
    {ZMIcons::users, "users"},
    {ZMIcons::validate, "thumbs-up"},
    {ZMIcons::valueAdd, "circle-plus"},
    {ZMIcons::valueSubtract, "circle-minus"},
    {ZMIcons::verticalAlignBottom, "align-end-horizontal"},
    {ZMIcons::verticalAlignCenter, "align-center-horizontal"},
    {ZMIcons::verticalAlignTop, "align-start-horizontal"},
    {ZMIcons::vertx, "refresh-cw"},
    {ZMIcons::viewList, "list"},
    {ZMIcons::viewPreview, "image"},
    {ZMIcons::viewTable, "table"},
    {ZMIcons::viewTile, "grid-2x2"},
    {ZMIcons::viewUnhandled, "monitor-dot"},
    {ZMIcons::warning, "file-exclamation-point"},
    {ZMIcons::warningDiap, "battery-warning"},
    {ZMIcons::webServer, "server"},
    {ZMIcons::zoomIn, "zoom-in"},
    {ZMIcons::zoomOut, "zoom-out"},
    {ZMIcons::zoomToggle, "shrink"},
};

// Reads a whole resource as UTF-8 text. A missing file gives a warning and an empty string, so the
// caller cannot tell it from an empty file.
QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("pkg_icons: embedded icon source %s is missing", qPrintable(path));
        // The caller stores this empty text like any other source, so the read is not tried again
        // and the warning comes once for each affected icon.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Registers the resources at the first call. Threads that arrive during the registration wait in
// call_once until it is done, so after this function returns the paths can be opened.
void ensureResources() {
    static std::once_flag once;
    std::call_once(once, [] { initLucideResources(); });
}

}  // namespace

// Registers the resources before returning, so the caller can open the path at once: "bug" gives
// ":/pkg_icons/lucide/bug.svg". The name is not checked; an unknown one gives a path that fails to
// open.
QString zmLucideResourcePath(const QString& lucideName) {
    ensureResources();
    return QStringLiteral(":/pkg_icons/lucide/") + lucideName + QStringLiteral(".svg");
}

QString zmLucideLicenseResourcePath() {
    // A caller may ask for the licence before any icon was loaded, so this path needs the
    // registration too.
    ensureResources();
    return QStringLiteral(":/pkg_icons/lucide/LICENSE");
}

// Collects the entries of all rows at the first call, which reads every source not yet loaded.
// Code that needs one icon should call zmLucideIconsSvg instead. The map is ordered by enum value,
// not by the order of the rows.
const QMap<ZMIcons, ZMLucideIconsSvg>& zmLucideIconsSvgTable() {
    static const QMap<ZMIcons, ZMLucideIconsSvg> table = [] {
        QMap<ZMIcons, ZMLucideIconsSvg> map;
        for (const Entry& entry : kEntries) {
            // The pointer cannot be null here, because the icon comes from the same rows that the
            // lookup searches. The lookup takes and releases its mutex for each row; that mutex is
            // not recursive, so zmLucideIconsSvg must not in turn call this function while it
            // holds the lock.
            map.insert(entry.icon, *zmLucideIconsSvg(entry.icon));
        }
        return map;
    }();
    return table;
}

const ZMLucideIconsSvg* zmLucideIconsSvg(ZMIcons icon) {
    // Read one source at its first use: a window shows a dozen of the two hundred icons, and
    // reading them all costs the start a millisecond.
    static std::mutex guard;
    // One slot per enum value in an array of fixed size, so entries do not move and returned
    // pointers stay valid. A slot is filled once and not changed afterwards, which is why callers
    // may read it after the lock is released.
    static std::array<std::optional<ZMLucideIconsSvg>, kZMIconsCount> loaded;
    // Held during the search and the file read as well, so two threads asking for the same icon
    // cannot both fill its slot.
    const std::lock_guard lock(guard);
    // A value outside the enum's range makes at() throw instead of touching foreign memory.
    std::optional<ZMLucideIconsSvg>& slot = loaded.at(static_cast<std::size_t>(icon));
    // An empty slot means either not loaded yet or not a Lucide icon. The second case is not
    // recorded, so a font-glyph icon searches all rows again at each call.
    if (!slot) {
        const auto found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                        [icon](const Entry& entry) { return entry.icon == icon; });
        if (found == std::end(kEntries)) {
            return nullptr;
        }
        const QString name = QString::fromLatin1(found->lucideName);
        // For bugReport the name is "bug" and the text comes from bug.svg. Slots belong to icons,
        // not names: clear and close each read x.svg into their own slot.
        slot = ZMLucideIconsSvg{name, readResource(zmLucideResourcePath(name))};
    }
    // Gives the address of the value inside the optional, not of a copy.
    return &*slot;
}

}  // namespace pkg_icons
