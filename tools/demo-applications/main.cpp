// skarvel-demo-applications DIR [--count N]
//
// Writes a folder of demo application bundles for the catalogue:
// DIR/<Name>.app/Contents/Resources/pubspec.yaml and an executable Contents/MacOS/<name>
// that appends its name to $SKARVEL_DEMO_LAUNCH_LOG when that is set. Without --count, a
// dozen internal tools in four groups; with --count N, N numbered tools in up to 60 groups.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The texts are written unescaped into pubspec.yaml, and the name also into a single-quoted shell
// string. They must therefore need no quoting: an apostrophe in the name would end the shell
// string early.
struct Demo {
    std::string bundleName;  // directory name without ".app"
    std::string name;        // package name, also the executable's name
    std::string version;
    std::string description;
};

const std::vector<Demo>& curated() {
    // Bundle names must differ, as two equal ones would write into the same folder and the later
    // would replace the earlier's pubspec.
    static const std::vector<Demo> demos{
        {"InvoiceApproval", "invoice_approval", "2.3.1", "Finance - Invoice approval."},
        {"ExpenseReports", "expense_reports", "1.8.0+42", "Finance - Expense reports"},
        {"PayrollExport", "payroll_export", "0.9.4", "Finance - Payroll export to the bank"},
        {"QuoteBuilder", "quote_builder", "3.0.0", "Sales - Quote builder"},
        {"CustomerDirectory", "customer_directory", "1.2.7", "Sales - Customer directory."},
        {"CommissionCalculator", "commission_calculator", "1.0.0-beta.2",
         "Sales - Commission calculator"},
        {"TicketDesk", "ticket_desk", "4.1.0", "Support - Ticket desk"},
        {"KnowledgeBase", "knowledge_base", "2.0.3", "Support - Knowledge base editor"},
        {"RemoteSession", "remote_session", "1.5.0+7", "Support - Remote session launcher."},
        {"StockLevels", "stock_levels", "1.1.0", "Warehouse - Stock levels"},
        {"ShippingLabels", "shipping_labels", "2.2.2", "Warehouse - Shipping labels"},
        {"InventoryCount", "inventory_count", "0.4.0", "Warehouse - Inventory count"},
    };
    return demos;
}

// Expects a count of at least 1, which main ensures; a negative one would turn into a huge size in
// reserve.
std::vector<Demo> numbered(int count) {
    static const char* const departments[] = {"Finance",    "Sales",     "Support",    "Warehouse",
                                              "Purchasing", "Legal",     "Marketing",  "Quality",
                                              "Research",   "Logistics", "Facilities", "Training",
                                              "Security",   "Planning",  "Production"};
    static const char* const sites[] = {"North", "South", "East", "West"};
    // About sixteen tools to a group: 100 tools give 6 groups, 5 still give 1, and from 960 on it
    // stays at 60. That limit is 15 departments times 4 sites and keeps both array indexes below
    // in range.
    const int groups = std::clamp(count / 16, 1, 60);
    std::vector<Demo> demos;
    demos.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int g = i % groups;
        char number[16];
        // Pads to four digits and grows beyond them: 0001, 9999, 10000. From there on, names
        // sorted as text no longer follow the numbers.
        std::snprintf(number, sizeof number, "%04d", i + 1);
        // Group 17, for example, takes department 2 and site 1: "Support South".
        const std::string group = std::string(departments[g % 15]) + " " + sites[g / 15];
        demos.push_back({std::string("Tool") + number, std::string("tool_") + number,
                         "1." + std::to_string(i % 10) + "." + std::to_string(i % 7),
                         group + " - Internal tool " + number + "."});
    }
    return demos;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a write error that the destructor would swallow. A file that could
    // not be opened ends here too, since the stream is already in a failed state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Existing folders are accepted and files overwritten, so a second run refreshes its bundles;
// bundles with other names stay in the folder.
void writeBundle(const fs::path& dir, const Demo& demo) {
    const fs::path contents = dir / (demo.bundleName + ".app") / "Contents";
    fs::create_directories(contents / "Resources");
    fs::create_directories(contents / "MacOS");
    writeFile(contents / "Resources" / "pubspec.yaml",
              "name: " + demo.name + "\nversion: " + demo.version +
                  "\ndescription: " + demo.description + "\n");
    const fs::path executable = contents / "MacOS" / demo.name;
    writeFile(executable,
              "#!/bin/sh\n"
              "# Demo application: records its start when asked to, and ends.\n"
              "if [ -n \"$SKARVEL_DEMO_LAUNCH_LOG\" ]; then\n"
              "    printf '%s\\n' '" +
                  demo.name +
                  "' >> \"$SKARVEL_DEMO_LAUNCH_LOG\"\n"
                  "fi\n"
                  "exit 0\n");
    // Sets the whole mode to 0755, because a newly written file has no execute permission and the
    // script could not be started.
    fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
}

int usage() {
    std::fputs("usage: skarvel-demo-applications DIR [--count N]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    // Negative means that no --count was given; accepted values start at 1.
    int count = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // An empty value stops at its end with 0 and fails the lower bound, and an overflowing
            // one is clamped by strtol and fails the upper. What passes fits an int.
            if (*end != '\0' || value < 1 || value > 100000) {
                return usage();
            }
            count = int(value);
        } else if (dir.empty() && !arg.empty() && arg.rfind("--", 0) != 0) {
            dir = arg;
        } else {
            // Reached by a second folder, an empty argument, an unknown option and a --count with
            // no value after it.
            return usage();
        }
    }
    if (dir.empty()) {
        return usage();
    }
    try {
        const std::vector<Demo> demos = count < 0 ? curated() : numbered(count);
        fs::create_directories(dir);
        for (const Demo& demo : demos) {
            writeBundle(dir, demo);
        }
        std::printf("%zu demo applications in %s\n", demos.size(), dir.c_str());
    } catch (const std::exception& e) {
        // Bundles written before the failure stay on disk.
        std::fprintf(stderr, "skarvel-demo-applications: %s\n", e.what());
        return 1;
    }
    return 0;
}
