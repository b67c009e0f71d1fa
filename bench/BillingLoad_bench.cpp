// The billing engine on a large synthetic calendar: 100,000 bill items in 50 folders with
// 2,000 contacts, categories and billing notes, loaded through the scripted data source. Measures
// the whole load with its finishing steps, then the grouping of the biggest node (the root's
// sub-folder summary) by every grouping column with its totals.
//
// BILLING_BENCH_ITEMS=n loads n bill items instead (for profilers). BILLING_BENCH_DUMP=file writes
// the loaded tree and the grouping, every node, property and column, as text to file(s) named
// after it, so that a faster build can be shown to give the same results.

#include "BenchmarkMain.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "ScriptedDataSrc.h"
#include "TestSupport.h"
#include "TreeDump.h"
#include "VBDate.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int kClients = 10;          // top-level folders
constexpr int kProjectsPerClient = 4; // their sub-folders: 50 folders in all
// Each of the 50 folders gets kItems / 50 entries, so a number that is no multiple of 50 is
// rounded down: 120 gives 2 a folder, 100 in all. A value that is no number counts as 0.
const int kItems = qEnvironmentVariableIsSet("BILLING_BENCH_ITEMS")
                       ? qEnvironmentVariableIntValue("BILLING_BENCH_ITEMS")
                       : 100000;
// Must not exceed the 40 first names times the 50 last names, or ContactName would read past the
// end of kLastNames.
constexpr int kContacts = 2000;
constexpr int kAccounts = 1000; // account categories, each shared by two contacts

const char *const kFirstNames[] = {
    "James", "Mary",  "Robert", "Patricia", "John",    "Jennifer", "Michael", "Linda",
    "David", "Susan", "Paul",   "Karen",    "Mark",    "Nancy",    "Steven",  "Lisa",
    "Kevin", "Betty", "Brian",  "Sandra",   "George",  "Ashley",   "Edward",  "Donna",
    "Ryan",  "Carol", "Jason",  "Michelle", "Gary",    "Emily",    "Eric",    "Amanda",
    "Frank", "Helen", "Scott",  "Anna",     "Raymond", "Ruth",     "Peter",   "Joyce"};
const char *const kLastNames[] = {
    "Smith",     "Johnson",  "Williams",  "Brown",   "Jones",    "Garcia",   "Miller",   "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",   "Gonzalez", "Wilson",   "Anderson", "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",  "Lee",      "Perez",    "Thompson", "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez", "Lewis",    "Robinson", "Walker",   "Young",
    "Allen",     "King",     "Wright",    "Scott",   "Torres",   "Nguyen",   "Hill",     "Flores",
    "Green",     "Adams",    "Nelson",    "Baker",   "Hall",     "Rivera",   "Campbell", "Mitchell",
    "Carter",    "Roberts"};
const char *const kWork[] = {"Consulting", "Design",  "Travel",   "Meetings", "Research", "Support",
                             "Training",   "Writing", "Analysis", "Review",   "Planning", "Admin"};

// Gives each n from 0 to 1999 a name of its own. The first name changes fastest: 41 is first name
// 1 with last name 1, "Mary Johnson".
QString ContactName(int n)
{
    return QString::fromLatin1(kFirstNames[n % 40]) + QLatin1Char(' ') +
           QString::fromLatin1(kLastNames[n / 40]);
}

// Padded to four digits, so that 7 becomes "Account 0007" and the names sort as their numbers do.
QString Account(int n)
{
    return QStringLiteral("Account %1").arg(n, 4, 10, QLatin1Char('0'));
}

// The same calendar on every run.
std::vector<ScriptedFolder> SyntheticCalendar()
{
    // The standard fixes the numbers this generator yields for a seed, but not how its
    // distributions use them, so the helper below takes a plain remainder. One more or one fewer
    // draw anywhere changes all the entries after it.
    std::mt19937 random(20240301);
    const auto below = [&](int n) {
        return int(random() % unsigned(n));
    };
    std::vector<ScriptedFolder> clients;
    int contact = 0;
    int item = 0;
    for (int c = 0; c < kClients; ++c) {
        ScriptedFolder client{QStringLiteral("Client %1").arg(c + 1), {}, {}, {}};
        for (int p = 0; p < kProjectsPerClient; ++p)
            client.folders.push_back(
                ScriptedFolder{QStringLiteral("Project %1.%2").arg(c + 1).arg(p + 1), {}, {}, {}});
        // The pointers into client.folders hold because all projects are in place by now and the
        // vector does not grow again before the client is moved away.
        std::vector<ScriptedFolder *> folders{&client};
        for (ScriptedFolder &project : client.folders)
            folders.push_back(&project);
        for (size_t f = 0; f < folders.size(); ++f) {
            ScriptedFolder &folder = *folders[f];
            const int firstContact = contact;
            // Gives 2000 / (10 * 5) = 40 contacts to each folder, the client's own folder
            // included. The number runs on from folder to folder.
            for (int k = 0; k < kContacts / (kClients * 5); ++k, ++contact) {
                ScriptedContact person;
                person.fullName = ContactName(contact);
                person.email = person.fullName.toLower().replace(' ', '.') + "@example.com";
                person.company = QStringLiteral("Company %1").arg(contact / 8 + 1);
                person.department = QStringLiteral("Dept %1").arg(contact % 7 + 1);
                person.office = QStringLiteral("Office %1").arg(contact % 5 + 1);
                person.street = QStringLiteral("%1 Main Street").arg(contact + 1);
                person.city = QStringLiteral("Springfield");
                // Contacts 0 and 1 get account 0, contacts 2 and 3 account 1, and so on up to
                // account 999.
                person.categories = Account(contact / 2);
                person.billInfo = QStringLiteral("%1 h").arg(60 + contact % 90);
                // Contact 45 gets a mileage of 0.35, from 30 + 45 % 40, and a balance of 135, from
                // 45 * 3.
                person.notes = QStringLiteral("mileage=0.%1 m; account=balance %2")
                                   .arg(30 + contact % 40)
                                   .arg(contact * 3 % 1000);
                folder.contacts.push_back(person);
            }
            for (int i = 0; i < kItems / 50; ++i, ++item) {
                ScriptedEntry entry;
                entry.subject = QStringLiteral("Entry %1").arg(item + 1);
                // Stays within March 2024 and between 8 and 17 o'clock. Item 35 falls on day 1 +
                // 35 % 31 = 5 at 8 + 35 % 10 = 13.
                entry.date = VBVariant(VBDate::FromParts(2024, 3, 1 + item % 31, 8 + item % 10));
                // Quarter hours from 0.25 to 8, which a float holds exactly.
                entry.hours = VBVariant(float(1 + below(32)) / 4);
                QStringList categories{QString::fromLatin1(kWork[below(12)])};
                // About one entry in three draws a second kind of work, which may be the same as
                // the first.
                if (below(3) == 0)
                    categories << QString::fromLatin1(kWork[below(12)]);
                // About three entries in ten also name an account, drawn from all accounts and not
                // just those of the folder's contacts.
                if (below(10) < 3)
                    categories << Account(below(kAccounts));
                entry.categories = categories.join(',');
                // Of ten entries about six name one contact, two name two and two name none.
                const int named = below(10);
                const auto someone = [&] {
                    // One name in five comes from the whole calendar, the others from the folder's
                    // own contacts. The 40 has to agree with the number of contacts made for each
                    // folder above.
                    return below(5) == 0 ? ContactName(below(kContacts))
                                         : ContactName(firstContact + below(40));
                };
                if (named < 6)
                    entry.contacts = someone();
                else if (named < 8)
                    entry.contacts = someone() + QStringLiteral("; ") + someone();
                // Each of the five special cases falls to about one entry in twenty, so about
                // three quarters carry no billing note, cost or mileage of their own.
                switch (below(20)) {
                case 0:
                    entry.billInfo = QStringLiteral("fixed cost %1").arg(50 + below(500));
                    break;
                case 1:
                    entry.notes = QStringLiteral("billing=%1 h").arg(80 + below(80));
                    break;
                case 2:
                    entry.notes =
                        QStringLiteral("billing=flat %1; category=Travel").arg(below(900));
                    break;
                case 3:
                    entry.mileage = VBVariant(double(5 + below(200)));
                    break;
                case 4:
                    entry.notes = QStringLiteral("billing=payment -%1").arg(100 + below(400));
                    break;
                default:
                    break;
                }
                folder.entries.push_back(entry);
            }
        }
        clients.push_back(std::move(client));
    }
    return clients;
}

// The engine, its load context as start-up makes it, and the scripted source of the calendar.
struct Bench
{
    // The members have their initial values before this body runs, so engine, listener and dir are
    // ready although they are declared further down.
    Bench()
    {
        PinUSRegional();
        const std::vector<ScriptedFolder> calendar = SyntheticCalendar();
        // The factory keeps its own copy of the calendar, and each source it makes gets another,
        // so no load can change what the next one reads.
        CVBQuorvelData::SetDataSrcFactory([calendar](qint32) {
            auto source = std::make_shared<ScriptedDataSrc>();
            source->folders = calendar;
            return source;
        });
        engine->SetVBObjEventListener(listener);
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath("Quorvel.ini"),
                                               dir.filePath("Cover.rtf"), listener, true);
        CVBProps &settings = *load->VBQuorvelDataVBProps;
        settings.SetVBPropValue(VBVariant(VBNodeKey::DataSrc), VBVariant(qint32(1)));
        settings.SetVBPropValue(VBVariant(VBNodeKey::IsAllCatUserSel), VBVariant(true));
        settings.SetVBPropValue(VBVariant(VBNodeKey::BillAccountTaxPerCentFees), VBVariant(7.0f));
        settings.SetVBPropValue(VBVariant(VBNodeKey::BillAccountTaxPerCentCosts), VBVariant(12.5f));
        // The month in which SyntheticCalendar dates its entries.
        engine->DateRangeSet(load->VBQuorvelDataVBProps, VBVariant(VBDate::FromParts(2024, 3, 1)),
                             VBVariant(VBDate::FromParts(2024, 3, 31)));
        // Subscribed last, so that what the set-up reports is neither timed nor counted as an
        // error.
        listener->Subscribe(&steps);
    }
    ~Bench()
    {
        listener->Unsubscribe(&steps);
        // The factory belongs to the class, not to this engine, and would otherwise outlive the
        // bench.
        CVBQuorvelData::SetDataSrcFactory(nullptr);
    }

    // May be called again on the same bench: the flags are set anew each time, and the times add
    // up in steps.
    bool Load()
    {
        load->SetIsLoadRecursive(true);
        load->IsRelationsOnlyLoaded = false;
        steps.Start();
        const bool isLoaded = engine->LoadMain(*load);
        // Books the time since the last announced step, which no further status text would close.
        steps.Mark(QStringLiteral("done"));
        return isLoaded;
    }

    // Has a tree to look in only after Load.
    CVBPropsRef Biggest() const
    {
        return load->State().VBPropsRoot->CollRelatedVBPropsItem(
            VBVariant(VBNodeKey::SubFolderSummary));
    }

    // Times the load's steps by the status texts that announce them.
    struct Steps : CVBObjEvents
    {
        QElapsedTimer clock;
        QString current;
        std::map<QString, double> seconds;
        int errors = 0;
        void Start()
        {
            clock.start();
            current = QStringLiteral("source");
        }
        // Charges the time since the last mark to the step that was running, then starts the next.
        // If "Grouping Entries" comes 0.4 seconds after Start, "source" gains 0.4 and "relate"
        // begins.
        void Mark(const QString &next)
        {
            seconds[current] += clock.nsecsElapsed() / 1e9;
            clock.restart();
            current = next;
        }
        void OnStatusChange(const QString &s) override
        {
            // The texts must match the engine's exactly. Any other text leaves the current step
            // running, so a reworded one would add its step's time to the step before.
            if (s == "Grouping Entries")
                Mark(QStringLiteral("relate"));
            else if (s == "Loading Subfolder Summary Entries...")
                Mark(QStringLiteral("summaries"));
            else if (s == "Loading Billing Fields...")
                Mark(QStringLiteral("amounts"));
        }
        void OnErr(const VBErr *, const VBObject *, const QString &) override { ++errors; }
    } steps;

    // Declared before the engine and the load context, so the folder is removed only after both
    // members are destroyed.
    QTemporaryDir dir;
    std::shared_ptr<CVBQuorvelData> engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef listener = std::make_shared<CVBObj>();
    std::shared_ptr<CVBQuorvelLoadData> load;
};

void DumpIfAsked(const char *suffix, const Bench &bench, const CVBPropsRef &root, bool isLoadDumped)
{
    const QString path = qEnvironmentVariable("BILLING_BENCH_DUMP");
    if (path.isEmpty() || !root)
        return;
    TreeDump dump(path + suffix, bench.dir.path());
    if (isLoadDumped) {
        dump.WriteLoadLists(*bench.load);
    }
    dump.Write(root);
}

// Linux gives the figure in kilobytes. It is the highest since the process began, so a benchmark
// that runs second also shows the peak of the first.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Pages the process has touched for the first time so far: on a virtual machine each costs
// far more than the instructions that touch it.
double PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

void BM_WholeLoad(benchmark::State &state)
{
    // Built outside the timed loop, so making the calendar is not measured.
    Bench bench;
    for (auto _ : state) {
        if (!bench.Load())
            state.SkipWithError("the load failed");
    }
    const double runs = double(state.iterations());
    for (const auto &[step, seconds] : bench.steps.seconds) {
        if (step != "done")
            state.counters[(step + "_s").toStdString()] = seconds / runs;
    }
    state.counters["items"] = double(bench.Biggest()->CollRelatedVBProps()->Count());
    state.counters["errors"] = bench.steps.errors;
    DumpIfAsked(".load", bench, bench.load->State().VBPropsRoot, true);
    state.counters["peak_MB"] = PeakMegabytes();
}
// The fixed count keeps the library from choosing one itself by repeating the long load.
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupBiggestNode(benchmark::State &state)
{
    Bench bench;
    // The load only prepares the tree here and stays outside the timed loop.
    if (!bench.Load()) {
        state.SkipWithError("the load failed");
        return;
    }
    const CVBPropsRef biggest = bench.Biggest();
    const CVBStringRef text = std::make_shared<CVBString>();
    qint32 levels = 0;
    const double faultsBefore = PageFaults();
    for (auto _ : state) {
        const CVBPropsRef grouped = biggest->VBPropInfos()->LoadChildrenGroups(
            biggest, "All", "By ", true, "(none)", false, true, nullptr, text);
        levels = grouped ? grouped->CollRelatedVBProps()->Count() : 0;
        // Keeps the compiler from dropping a result that is otherwise hardly used.
        benchmark::DoNotOptimize(grouped);
        DumpIfAsked(".grouping", bench, grouped, false);
    }
    state.counters["items"] = double(biggest->CollRelatedVBProps()->Count());
    state.counters["levels"] = levels;
    // Only the growth since the tree was loaded, so the load's own page faults stay out.
    state.counters["page_faults"] = PageFaults() - faultsBefore;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_GroupBiggestNode)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
