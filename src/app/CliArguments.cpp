/*
 * Turns the words after the program name into a CliArguments value. The first word picks a
 * CommandShape from Commands(). Each later word starting with "--" must be one of that shape's
 * options and is handed to its rule in Options(), and every other word fills the shape's operand
 * fields in order. The option rules check each value on its own; CombinationError then checks what
 * only a mix of operands and options can get wrong. Every refusal returns nullopt with a one-line
 * message in error, and the usage text shown for --help lives here too.
 */
#include "app/CliArguments.h"

#include "core/base/FolderPath.h"
#include "core/base/LineText.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/SelectorList.h"
#include "core/list/Address.h"
#include "core/list/Watch.h"
#include "core/list/WatchChoices.h"
#include "workspace/WatchSchedule.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>

namespace zelmox {

const char* const CliHelpHint = "Try 'zelmox-cli --help' for more information.\n";

// The parser never reads this text: what each command accepts comes from Commands() and Options().
// A change to either needs the same change here.
const char* const CliUsage =
    R"(Usage:
  zelmox-cli scan FILE [--due] [--data-dir DIR] [--jobs N] [--per-host N] [--no-save] [--diff]
                       [--notify] [--lock-wait S]
  zelmox-cli import FILE LIST [--scan-type 0|1|2|4] [--render [--session NAME]] [--data-dir DIR]
                       [--lock-wait S]
  zelmox-cli add FILE ADDRESS [--description TEXT] [--scan-type 0-4] [--keyword WORD]...
                       [--region SELECTORS] [--exclude SELECTORS] [--ignore PATTERN]...
                       [--link-targets] [--render [--session NAME]] [--must-contain TEXT]
                       [--every 30m|2h|1d] [--seen-before K] [--data-dir DIR] [--lock-wait S]
  zelmox-cli set FILE WATCH [--every 30m|2h|1d|default] [--description TEXT] [--scan-type 0-4]
                       [--keyword WORD]... [--region SELECTORS] [--exclude SELECTORS]
                       [--ignore PATTERN]... [--link-targets] [--render] [--session NAME]
                       [--must-contain TEXT] [--seen-before K] [--lock-wait S]
  zelmox-cli remove FILE WATCH [--data-dir DIR] [--lock-wait S]
  zelmox-cli text ADDRESS [--region SELECTORS] [--exclude SELECTORS] [--ignore PATTERN]...
                       [--link-targets] [--render [--session NAME]]
  zelmox-cli learn ADDRESS [--fetches N] [--wait SECONDS] [--region SELECTORS]
                       [--exclude SELECTORS] [--ignore PATTERN]... [--link-targets]
                       [--render [--session NAME]]
  zelmox-cli export FILE OUT [--names-only] [--append]
  zelmox-cli list FILE
  zelmox-cli history FILE WATCH [--data-dir DIR]
  zelmox-cli show FILE WATCH [--version N] [--data-dir DIR]
  zelmox-cli diff FILE WATCH [--from N] [--to M] [--data-dir DIR]
  zelmox-cli login SESSION ADDRESS
  zelmox-cli --help

Commands:
  scan    Loads the data file FILE, scans every watch of every section, prints the scan log on
          standard output and saves FILE (not with --no-save). Then prints on standard error
          "<address>: <reason>" for each watch whose page could not be fetched, and
          "<n> watches, <c> changed, <f> failed".
  import  Adds every address of the text file LIST (one per line) to the last section of FILE,
          fetching each once for its starting values and snapshots, and saves FILE. A FILE that
          does not exist yet is created, and so is a missing snapshot folder. The scan type is
          0 (entire file) unless --scan-type gives 1 (text between tags), 2 (size comparison) or
          4 (visible text). A LIST that is not text (a NUL byte, or control characters other
          than tabs and line ends) is refused, and nothing is added.
  add     Adds one watch of ADDRESS (a web address or a local file) to the last section of FILE,
          fetching it once for its starting values and snapshots, and saves FILE (created when
          missing). A page that cannot be fetched is added all the same, as a manual watch, and
          "<address>: <reason>" goes to standard error with exit status 1.
  set     Changes the watch WATCH of FILE (its address, or #N for line N of list) and saves FILE:
          the options given replace what the watch had (--keyword and --ignore replace the
          whole list); --every default gives the watch the settings' interval again.
  remove  Removes the watch WATCH of FILE (its address, or #N for line N of list), saves FILE,
          then deletes the watch's stored copies and history unless another watch of FILE
          shares them.
  text    Prints the text of the page at ADDRESS that the visible-text type (4) compares, with
          the filters given: to try them before a watch keeps them. Nothing is stored.
  learn   Loads the page at ADDRESS several times and prints, one per line, the options that
          would hide what changes from one load to the next (--exclude or --ignore, quoted for
          the shell), or nothing when every load gives the same text. When the loads still
          differ with them, the lines that differ go to standard error and the exit status is 3.
          Nothing is stored.
  export  Writes the address of every row of FILE to the text file OUT, one per line: the whole
          address, or with --names-only its last part. OUT is replaced, or with --append added to.
  list    Prints one line per watch: section, status, address, description, last check, last
          change and the reason of its last failed scan (empty when none), separated by tabs.
          Control characters in a field are written as escapes (\t, \n, \r, \x1b, ...), and a
          backslash as \\.
  history Prints one line per kept version of WATCH, oldest first: its number (1 the oldest
          kept), its time, its size in bytes and the first 8 digits of its SHA-256 digest,
          separated by tabs. WATCH is an address (of one watch of FILE) or #N (the watch on
          line N of list).
  show    Writes the content of a kept version of WATCH (--version N, else the latest) on
          standard output, byte for byte; to a terminal, with its control characters as escapes.
  diff    Prints a unified difference of the visible text of two kept versions of WATCH (--from
          N and --to M, else the two latest), as scan --diff does.
  login   Opens the sign-in window on the web page ADDRESS in the session SESSION (made when
          new): sign in as on any site and press Done; what the site set stays in the session
          for the watches rendered in it. Needs a display.

Options:
  --due            scan only the watches whose time has come: those with an interval of their own
                   once it has passed since their last check, the others at the Auto Scan interval
                   of the settings; each time moves by up to a tenth of the interval, so that a
                   large list spreads out
  --every I        how often the watch is checked by scan --due and Auto Scan: a whole number of
                   minutes (m), hours (h) or days (d), at most 35791m (24 days 20 hours)
  --data-dir DIR   the folder of the snapshot files and their history; by default the one the
                   settings give
  --jobs N         fetches in flight at once (default 64; 1 fetches one page at a time)
  --per-host N     fetches in flight at once to one host (default 4)
  --no-save        scan without saving FILE or changing any snapshot file: the log and --diff
                   tell what the scan would have found
  --diff           after the log, print for each watch changed by this scan a unified difference
                   of the visible text of its previous and current versions, headed by its address
                   (for the visible-text type: the text its filters keep, after a line naming them)
  --notify         after a scan with changes, a desktop notice naming them; and one for each page
                   that has failed as many scans in a row as the settings say, or answers again.
                   Without a notification service, none
  --lock-wait S    how many seconds to wait while another Zelmox program uses FILE (default 60)
  --scan-type T    0 entire file, 1 text between tags, 2 size comparison, 3 keywords (add only:
                   give them with --keyword), 4 visible text
  --description TEXT  the watch's description; without it, the page's own when the settings say
  --keyword WORD   a keyword of the keyword type (3); give it once per keyword
  --region SELECTORS   the visible-text type compares only the text of the elements these CSS
                   selectors (comma-separated) match; a page where none matches fails
  --exclude SELECTORS  leaves out the text of the elements these CSS selectors match
  --ignore PATTERN a regular expression whose matches are taken out of each line of the text;
                   give it once per pattern
  --link-targets   the text holds each link's target after its text
  --render         runs the page's scripts before its text is read (web addresses only), and the
                   watch keeps doing so
  --session NAME   renders the page in the session NAME: a browser profile of its own, kept in
                   $XDG_DATA_HOME/zelmox/sessions/NAME (private to the user), where a site keeps
                   the sign-in made there (zelmox-cli login or the window's "Sign in…"); the
                   watch keeps using it. A name of at most 64 bytes, without "/" or "\", control
                   characters or a dot first. Needs --render
  --must-contain TEXT  text the page must show (at most 200 bytes): a scan of a page without it
                   records no change and fails, as when the session was signed out
  --seen-before K  a page that comes back to one of its last K kept versions is no change (for
                   pages that flip between states; the scan log says "Seen before: <address>")
  --fetches N      how many loads learn compares (default 3, from 2 to 10)
  --wait SECONDS   how long learn waits between two loads (default 3, at most 600)

A selector or pattern that does not parse is refused with exit status 2, and nothing is changed.
Text from a page is printed with its control characters as escapes.

scan, import and add hold a lock on FILE (the file FILE.lock beside it) from reading it to saving
it, so that two runs, or a run and the window, never change one list at once.

The connection settings (proxy), the data folder, the description rule and the number of failed
scans a notice waits for come from $XDG_CONFIG_HOME/zelmox/zelmox.ini, which zelmox-cli reads but
never writes.

Exit status: 0 when the command ran; 1 when FILE or another file cannot be read or written (a
snapshot file included: the list is saved all the same), a number in FILE is malformed, FILE
stayed in use by another Zelmox program, a page could not be fetched (add, text, learn) or the
region matches nothing on it (text, learn), or the session's folder is refused (login); 2 for a
wrong command line or login without a display; 3 when learn's filters leave the loads different.
)";

namespace {

// How a value given to an option is taken; false, with a message, when it is refused.
using OptionSetter = std::function<bool(CliArguments&, const std::string&, std::string&)>;

// TakesValue decides whether the parser takes the next word as the value. Rules that take none are
// called with an empty string.
struct OptionRule {
    bool TakesValue = false;
    OptionSetter Set;
};

// Accepts only a whole decimal number with nothing around it. "12" gives 12, while "", " 12",
// "12x" and "+3" are refused. "-3" parses to -3 and is left to the caller's range check, and a
// number beyond int range fails through from_chars' error code.
std::optional<int> ParseNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A value quoted as it reaches the terminal in a message.
std::string Quoted(const std::string& value) {
    // The value goes through EscapeControls before quoting, so any control characters in it show
    // as escapes in the message.
    return "\"" + EscapeControls(value) + "\"";
}

// ParseEvery leaves its reason in error, and the rule rebuilds the message around it: --every
// "5x": <reason>. The right-hand side is evaluated before the assignment, so reading error there
// is sound.
OptionRule Every() {
    return {true, [](CliArguments& parsed, const std::string& value, std::string& error) {
                const std::optional<std::int32_t> minutes = ParseEvery(value, error);
                if (!minutes) {
                    error = "--every " + Quoted(value) + ": " + error;
                    return false;
                }
                parsed.Every = *minutes;
                return true;
            }};
}

// One rule serves every boolean field through a pointer to member. Giving the flag twice just sets
// it again.
OptionRule Flag(bool CliArguments::*field) {
    return {false, [field](CliArguments& parsed, const std::string&, std::string&) {
                parsed.*field = true;
                return true;
            }};
}

// The range is inclusive. "0" for --jobs (least 1, no most) gives "--jobs takes a whole number of
// at least 1", and with a most the message reads "from least to most".
OptionRule Count(const std::string& option, int CliArguments::*field, int least,
                 std::optional<int> most = std::nullopt) {
    // Captures by value because the rule is stored in a static map and outlives this call's
    // parameters.
    return {true, [=](CliArguments& parsed, const std::string& value, std::string& error) {
                const auto number = ParseNumber(value);
                if (!number || *number < least || (most && *number > *most)) {
                    error = option + " takes a whole number " +
                            (most ? "from " + std::to_string(least) + " to " + std::to_string(*most)
                                  : "of at least " + std::to_string(least));
                    return false;
                }
                parsed.*field = *number;
                return true;
            }};
}

// A selector list, refused when it does not parse.
OptionRule Selectors(const std::string& option, std::string TextFilters::*field) {
    // An empty result from SelectorListError means the list parsed. A later --region or --exclude
    // replaces the earlier value rather than adding to it.
    return {true, [=](CliArguments& parsed, const std::string& value, std::string& error) {
                if (const std::string wrong = SelectorListError(value); !wrong.empty()) {
                    error = option + " " + Quoted(value) + ": " + wrong;
                    return false;
                }
                parsed.Filters.*field = value;
                return true;
            }};
}

// A text stored in the list as one line.
OptionRule OneLine(const std::string& option,
                   const std::function<void(CliArguments&, const std::string&)>& keep) {
    return {true, [=](CliArguments& parsed, const std::string& value, std::string& error) {
                // Only CR and LF are refused here. Other control characters pass this check,
                // including in the stored text.
                if (value.find_first_of("\r\n") != std::string::npos) {
                    error = option + " " + Quoted(value) + " holds a line break";
                    return false;
                }
                keep(parsed, value);
                return true;
            }};
}

// Built once, on the first call. Keys are exact spellings, so a form like --jobs=4 is never found.
// Every option named in a CommandShape must be a key here, because the parser looks it up with
// at(), which throws for a missing key.
const std::map<std::string, OptionRule>& Options() {
    static const std::map<std::string, OptionRule> options = {
        {"--data-dir",
         {true,
          [](CliArguments& parsed, const std::string& value, std::string&) {
              parsed.DataDir = AsFolder(value);
              return true;
          }}},
        {"--jobs", Count("--jobs", &CliArguments::Jobs, 1)},
        {"--per-host", Count("--per-host", &CliArguments::PerHost, 1)},
        {"--lock-wait", Count("--lock-wait", &CliArguments::LockWaitSeconds, 0)},
        {"--scan-type", Count("--scan-type", &CliArguments::ScanType, 0, ScanVisibleText)},
        {"--fetches", Count("--fetches", &CliArguments::Fetches, 2, MostLearnFetches)},
        {"--wait", Count("--wait", &CliArguments::WaitSeconds, 0, LongestLearnWait)},
        {"--seen-before", Count("--seen-before", &CliArguments::SeenBefore, 0, MaxSeenBefore)},
        {"--version", Count("--version", &CliArguments::Version, 1)},
        {"--from", Count("--from", &CliArguments::From, 1)},
        {"--to", Count("--to", &CliArguments::To, 1)},
        {"--no-save", Flag(&CliArguments::NoSave)},
        {"--due", Flag(&CliArguments::Due)},
        {"--every", Every()},
        {"--diff", Flag(&CliArguments::Diff)},
        {"--notify", Flag(&CliArguments::Notify)},
        {"--names-only", Flag(&CliArguments::NamesOnly)},
        {"--append", Flag(&CliArguments::Append)},
        {"--render", Flag(&CliArguments::Render)},
        {"--link-targets",
         {false,
          [](CliArguments& parsed, const std::string&, std::string&) {
              parsed.Filters.LinkTargets = true;
              return true;
          }}},
        {"--region", Selectors("--region", &TextFilters::Region)},
        {"--exclude", Selectors("--exclude", &TextFilters::Exclude)},
        {"--ignore",
         {true,
          [](CliArguments& parsed, const std::string& value, std::string& error) {
              // Each pattern is checked alone here; the whole list is checked again in
              // CombinationError through IgnoreListError.
              if (const std::string wrong = IgnorePatternError(value); !wrong.empty()) {
                  error = "--ignore " + Quoted(value) + ": " + EscapeControls(wrong);
                  return false;
              }
              // Appended, so giving --ignore several times keeps every pattern, in order.
              parsed.Filters.Ignore.push_back(value);
              return true;
          }}},
        {"--description",
         OneLine("--description", [](CliArguments& parsed,
                                     const std::string& value) { parsed.Description = value; })},
        {"--keyword",
         OneLine("--keyword", [](CliArguments& parsed,
                                 const std::string& value) { parsed.Keywords.push_back(value); })},
        {"--session",
         {true,
          [](CliArguments& parsed, const std::string& value, std::string& error) {
              // Only checks names given through --session. login takes its session as an operand,
              // so CombinationError checks that one separately.
              if (const std::string problem = SessionNameProblem(value); !problem.empty()) {
                  error = "--session " + Quoted(value) + ": " + problem;
                  return false;
              }
              parsed.Session = value;
              return true;
          }}},
        {"--must-contain", OneLine("--must-contain",
                                   [](CliArguments& parsed, const std::string& value) {
                                       parsed.MustContain = MustContainText(value);
                                   })},
    };
    return options;
}

// Operands points at the string fields the plain words fill, in order. OperandNames completes the
// count message, as in "add takes a file name and an address".
struct CommandShape {
    CliCommand Command;
    // Where each operand goes, in order, and how a message names them.
    std::vector<std::string CliArguments::*> Operands;
    std::string OperandNames;
    std::set<std::string> Options;
};

// The filter and rendering options, shared by the commands that read page text.
const std::set<std::string> FilterOptions = {"--region",       "--exclude", "--ignore",
                                             "--link-targets", "--render",  "--session"};

// Takes the set by value and returns it with every filter option added.
std::set<std::string> WithFilters(std::set<std::string> options) {
    options.insert(FilterOptions.begin(), FilterOptions.end());
    return options;
}

// Keyed by the command word, which must come first. import accepts --render and --session but none
// of the other filter options; text accepts exactly the filter options.
const std::map<std::string, CommandShape>& Commands() {
    static const std::map<std::string, CommandShape> commands = {
        {"scan",
         {CliCommand::Scan,
          {&CliArguments::File},
          "1 file name",
          {"--data-dir", "--jobs", "--per-host", "--no-save", "--diff", "--lock-wait", "--notify",
           "--due"}}},
        {"import",
         {CliCommand::Import,
          {&CliArguments::File, &CliArguments::Second},
          "2 file names",
          {"--scan-type", "--data-dir", "--lock-wait", "--render", "--session"}}},
        {"export",
         {CliCommand::Export,
          {&CliArguments::File, &CliArguments::Second},
          "2 file names",
          {"--names-only", "--append"}}},
        {"list", {CliCommand::List, {&CliArguments::File}, "1 file name", {}}},
        {"add",
         {CliCommand::Add,
          {&CliArguments::File, &CliArguments::Address},
          "a file name and an address",
          WithFilters({"--description", "--scan-type", "--keyword", "--every", "--data-dir",
                       "--lock-wait", "--seen-before", "--must-contain"})}},
        {"set",
         {CliCommand::Set,
          {&CliArguments::File, &CliArguments::Watch},
          "a file name and a watch",
          WithFilters({"--description", "--scan-type", "--keyword", "--every", "--data-dir",
                       "--lock-wait", "--seen-before", "--must-contain"})}},
        {"remove",
         {CliCommand::Remove,
          {&CliArguments::File, &CliArguments::Watch},
          "a file name and a watch",
          {"--data-dir", "--lock-wait"}}},
        {"history",
         {CliCommand::History,
          {&CliArguments::File, &CliArguments::Watch},
          "a file name and a watch",
          {"--data-dir"}}},
        {"show",
         {CliCommand::Show,
          {&CliArguments::File, &CliArguments::Watch},
          "a file name and a watch",
          {"--data-dir", "--version"}}},
        {"diff",
         {CliCommand::Diff,
          {&CliArguments::File, &CliArguments::Watch},
          "a file name and a watch",
          {"--data-dir", "--from", "--to"}}},
        {"text", {CliCommand::Text, {&CliArguments::Address}, "an address", FilterOptions}},
        {"login",
         {CliCommand::Login,
          {&CliArguments::Session, &CliArguments::Address},
          "a session name and an address",
          {}}},
        {"learn",
         {CliCommand::Learn,
          {&CliArguments::Address},
          "an address",
          WithFilters({"--fetches", "--wait"})}},
    };
    return commands;
}

// The address of add is stored as one line of the list, and every address is shown on one line.
bool HoldsControlCharacter(std::string_view text) {
    // Tests bytes below 0x20 and DEL. Bytes from 0x80 up pass, so UTF-8 addresses are kept; the
    // unsigned char parameter keeps those bytes from turning negative.
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// What the operands and options allow one by one but not together; empty when nothing.
std::string CombinationError(const CliArguments& parsed) {
    // The commands that have an Address operand.
    const bool takesAddress =
        parsed.Command == CliCommand::Add || parsed.Command == CliCommand::Text ||
        parsed.Command == CliCommand::Learn || parsed.Command == CliCommand::Login;
    // An empty word still counts as an operand, so add FILE "" gets past the count check and is
    // caught here.
    if (takesAddress && parsed.Address.empty()) {
        return "the address is empty";
    }
    if (takesAddress && HoldsControlCharacter(parsed.Address)) {
        return "the address " + Quoted(parsed.Address) + " holds a control character";
    }
    if (parsed.Command == CliCommand::Login) {
        // login's session name arrives as an operand, so the --session rule's check never ran on
        // it.
        if (const std::string problem = SessionNameProblem(parsed.Session); !problem.empty()) {
            return "the session " + Quoted(parsed.Session) + ": " + problem;
        }
        // One signs in to a site; the window reaches nothing else.
        if (!HasHttpScheme(parsed.Address)) {
            return "login takes a web address (http:// or https://)";
        }
    }
    // Checks the patterns as a list, after each one passed on its own in the --ignore rule.
    if (const std::string wrong = IgnoreListError(parsed.Filters.Ignore); !wrong.empty()) {
        return "--ignore: " + EscapeControls(wrong);
    }
    // Only the visible-text rule reads filters; stored on any other watch they would never apply.
    if (parsed.Command == CliCommand::Add && parsed.ScanType != ScanVisibleText &&
        parsed.Filters != TextFilters{}) {
        // Compares against default-constructed filters and applies to add only. set is not refused
        // here.
        return "--region, --exclude, --ignore and --link-targets need --scan-type 4";
    }
    // A session keeps what a browser keeps: only a rendered page has one. set may give a session
    // to a watch that renders already; login signs in to it in a browser window.
    if (!parsed.Session.empty() && !parsed.Render && parsed.Command != CliCommand::Set &&
        parsed.Command != CliCommand::Login) {
        return "--session needs --render";
    }
    // An import cannot give the keywords the keyword rule looks for.
    if (parsed.Command == CliCommand::Import && parsed.ScanType == ScanKeywords) {
        return "import takes --scan-type 0, 1, 2 or 4";
    }
    // An empty word is accepted as the watch operand, so set and remove refuse it here.
    if ((parsed.Command == CliCommand::Set || parsed.Command == CliCommand::Remove) &&
        parsed.Watch.empty()) {
        return "the watch is empty";
    }
    // Only add is held to this; set is not checked for keywords.
    if (parsed.Command == CliCommand::Add && parsed.ScanType == ScanKeywords &&
        parsed.Keywords.empty()) {
        return "--scan-type 3 needs at least one --keyword";
    }
    return {};
}

} // namespace

// On success error ends up empty, because the last step assigns CombinationError's result to it.
std::optional<CliArguments> ParseCliArguments(const std::vector<std::string>& arguments,
                                              std::string& error) {
    CliArguments parsed;
    if (arguments.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    // Help is recognised only as the first word. After a command, --help is an unknown option and
    // -h becomes an operand. The returned value keeps every field at its default.
    if (arguments.front() == "--help" || arguments.front() == "-h" || arguments.front() == "help") {
        return parsed;
    }
    const auto command = Commands().find(arguments.front());
    if (command == Commands().end()) {
        error = "unknown command '" + EscapeControls(arguments.front()) + "'";
        return std::nullopt;
    }
    const CommandShape& shape = command->second;
    parsed.Command = shape.Command;
    std::vector<std::string> operands;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Any word not starting with "--" is an operand, including "-" or "-5". A value is
        // consumed at ++i whatever its form, so --description --due sets the description to
        // "--due".
        if (!argument.starts_with("--")) {
            operands.push_back(argument);
            continue;
        }
        // Checked against the command's own set before Options().at, so at() only ever sees names
        // from the shape sets.
        if (shape.Options.count(argument) == 0) {
            error = "unknown option '" + EscapeControls(argument) + "' for " + command->first;
            return std::nullopt;
        }
        const OptionRule& rule = Options().at(argument);
        std::string value;
        if (rule.TakesValue) {
            // An option given as the last word, with no value after it.
            if (i + 1 == arguments.size()) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            value = arguments[++i];
        }
        if (!rule.Set(parsed, value, error)) {
            return std::nullopt;
        }
        // Records every option that appeared, even one whose value equals the field's default.
        parsed.Given.insert(argument);
    }
    // Operands are counted after the whole loop, so they may come before, between or after
    // options: scan --jobs 2 list.zelmox is accepted.
    if (operands.size() != shape.Operands.size()) {
        error = command->first + " takes " + shape.OperandNames;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < operands.size(); ++i) {
        // Operands are assigned in the order the shape lists its fields: for login, the first word
        // becomes Session and the second Address.
        parsed.*shape.Operands[i] = operands[i];
    }
    // Runs only after every option and operand is in place, since its checks read them together.
    error = CombinationError(parsed);
    if (!error.empty()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace zelmox
