// Subjects.cpp: the synonym, family and name tables shared by the builder and the checker, so a
// pack the builder writes is held to the same rules when it is checked.
#include "Subjects.h"

#include "BasePictures.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace pack {

namespace {

// The cast matters because tolower is undefined for negative values, which the bytes of accented
// letters have where char is signed. It works byte by byte, so in the default C locale those
// letters stay as they are.
std::string lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Groups of names a player takes for one subject: the artwork sets often draw the same thing
// under two names. The first name of a group is the subject.
const std::vector<std::vector<std::string>>& synonymGroups() {
    // Built once, on the first call. subjectOf compares whole names in lower case and stops at the
    // first hit, so a name listed in two groups would belong to the earlier one. Capitals in an
    // entry do no harm.
    static const std::vector<std::vector<std::string>> groups = {
        {"sheep", "ram", "ewe", "lamb"},
        {"water buffalo", "ox", "bison"},
        {"magnifying glass", "magnifier", "magnifying glass tilted left", "magnifying glass tilted right"},
        {"car", "automobile", "red car", "oncoming automobile"},
        {"police car", "oncoming police car"},
        {"bus", "oncoming bus"},
        {"taxi", "oncoming taxi"},
        {"chair", "seat"},
        {"padlock", "locked"},
        {"open padlock", "unlocked"},
        {"loudspeaker", "loud speaker", "speaker", "quiet speaker", "speaker high volume", "speaker low volume"},
        {"calendar", "calendar page", "spiral calendar", "tear-off calendar"},
        {"telephone", "telephone receiver", "phone"},
        {"camera", "camera with flash"},
        {"hourglass", "flowing hourglass", "hourglass done", "hourglass not done"},
        {"snowman", "snowy snowman", "snowman without snow"},
        {"umbrella", "rainy umbrella", "umbrella with rain drops", "closed umbrella"},
        {"envelope", "email", "e-mail", "incoming envelope"},
        {"musical note", "musical notes", "music note"},
        {"paperclip", "paperclips", "linked paperclips"},
        {"globe", "Europe Africa globe", "Americas globe", "Asia Australia globe", "globe with meridians"},
        {"moon face", "last quarter moon face", "first quarter moon face"},
        {"half moon", "last quarter moon", "first quarter moon"},
        {"key", "old key"},
        {"book", "open book", "closed book"},
        {"notebook", "fancy notebook", "notebook with decorative cover", "spiral notebook"},
        {"hot drink", "hot beverage"},
        {"train", "locomotive", "steam locomotive"},
        {"lorry", "articulated lorry", "delivery truck"},
        {"heart", "red heart"},
        {"mermaid", "merperson", "merman"},
        {"dartboard", "bullseye", "direct hit"},
        {"crane", "building site", "building construction"},
        {"mouse", "mouse face"},
        {"rabbit", "rabbit face"},
        {"tiger", "tiger face"},
        {"cow", "cow face"},
        {"horse", "horse face"},
        {"pig", "pig face"},
        {"dragon", "dragon face"},
        {"cat", "cat face", "black cat"},
        {"dog", "dog face", "poodle", "guide dog"},
        {"monkey", "monkey face"},
        {"camel", "two-hump camel"},
        {"whale", "whale spouting", "spouting whale"},
        {"chick", "baby chick", "hatching chick", "front-facing baby chick"},
        {"apple", "red apple", "green apple"},
        {"medal", "gold medal", "silver medal", "bronze medal", "sports medal"},
        {"tree", "evergreen tree", "deciduous tree", "Christmas tree"},
        {"clover", "four-leaf clover", "shamrock"},
        {"suitcase", "luggage"},
        {"ping-pong", "ping-pong paddle"},
        {"ladybug", "lady beetle"},
        {"bee", "honeybee"},
        {"paw print", "paw prints"},
        {"headphones", "headphone"},
        {"trousers", "jeans"},
        {"long-necked dinosaur", "sauropod"},
        {"kiwi fruit", "kiwi"},
        {"gift", "wrapped gift"},
        {"diamond", "gem stone"},
    };
    return groups;
}

// Words that name no thing: joining words, colours, directions and states. They never make a
// family ("white" is refused on its own, see nameProblem).
bool isPlainWord(const std::string& word) {
    // Entries must be in lower case, since familiesOf passes lowered words. It asks here before it
    // looks in familyTable, so a word added to this list loses any family it has there.
    static const std::vector<std::string> words = {
        "and",   "with",  "of",     "the",   "a",      "an",    "in",     "on",    "at",     "for",
        "to",    "up",    "down",   "left",  "right",  "open",  "closed", "red",   "orange", "yellow",
        "green", "blue",  "purple", "brown", "black",  "white", "pink",   "grey",  "gray",   "light",
        "dark",  "small", "big",    "large", "little", "old",   "new",    "front", "facing", "oncoming",
        "two",   "three", "i",      "you",   "love",   "no",    "high",   "low",   "tilted", "rain",
        "snowy", "rainy", "hot",    "fancy", "baby",   "face"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Word -> family where the words differ but the picture is of one kind.
const std::map<std::string, std::string>& familyTable() {
    // Looked up once per word, never chained, so the right-hand side must be the final family:
    // "poodle" gives "dog" and the search ends. It should also be the form an unlisted word
    // reduces to, so that "hut" and a plain "house" meet. Plurals that singular cannot undo need
    // their own entry, as "cherries" does.
    static const std::map<std::string, std::string> table = {
        {"thunderstorm", "cloud"},
        {"tornado", "cloud"},
        {"hearts", "heart"},
        {"loudspeaker", "speaker"},
        {"magnifier", "magnifying"},
        {"magnifying", "magnifying"},
        {"automobile", "car"},
        {"taxi", "car"},
        {"suv", "car"},
        {"locomotive", "train"},
        {"tram", "train"},
        {"railway", "train"},
        {"monorail", "train"},
        {"metro", "train"},
        {"trolleybus", "train"},
        {"houses", "house"},
        {"hut", "house"},
        {"football", "ball"},
        {"softball", "ball"},
        {"basketball", "ball"},
        {"baseball", "ball"},
        {"sailboat", "boat"},
        {"ship", "boat"},
        {"ferry", "boat"},
        {"speedboat", "boat"},
        {"trophy", "medal"},
        {"rosette", "medal"},
        {"poodle", "dog"},
        {"books", "book"},
        {"notebook", "book"},
        {"volcano", "mountain"},
        {"fuji", "mountain"},
        {"blowfish", "fish"},
        {"locked", "lock"},
        {"unlocked", "lock"},
        {"padlock", "lock"},
        {"ram", "sheep"},
        {"ox", "buffalo"},
        {"bison", "buffalo"},
        {"lorry", "truck"},
        {"evergreen", "tree"},
        {"deciduous", "tree"},
        {"umbrella", "umbrella"},
        {"chick", "bird"},
        {"hen", "bird"},
        {"rooster", "bird"},
        {"chicken", "bird"},
        {"blackbird", "bird"},
        {"paperclips", "paperclip"},
        {"clover", "clover"},
        {"shamrock", "clover"},
        {"blossom", "flower"},
        {"tulip", "flower"},
        {"rose", "flower"},
        {"hibiscus", "flower"},
        {"sunflower", "flower"},
        {"hyacinth", "flower"},
        {"bouquet", "flower"},
        {"hands", "hand"},
        {"fingers", "hand"},
        {"thumbs", "hand"},
        {"biceps", "arm"},
        {"notes", "note"},
        {"blueberries", "berry"},
        {"strawberry", "berry"},
        {"cherries", "cherry"},
        {"leaf", "leaf"},
        {"clouds", "cloud"},
        {"moon", "moon"},
        {"sun", "sun"},
        {"star", "star"},
        {"key", "key"},
        {"scooter", "scooter"},
        {"camel", "camel"},
        {"whale", "whale"},
        {"hourglass", "hourglass"},
    };
    return table;
}

// Labels of the artwork sets that name a state or an action, not what a player sees.
const std::map<std::string, std::string>& rawLabels() {
    // Keys are whole names in lower case, because nameProblem looks up the lowered name: "link" is
    // refused while "chain link" passes. None of the suggested names is itself a key, so following
    // the advice does not lead to another refusal here.
    static const std::map<std::string, std::string> labels = {
        {"locked", "padlock"},
        {"unlocked", "open padlock"},
        {"cooking", "frying pan with egg"},
        {"link", "chain link"},
        {"seat", "chair"},
        {"merperson", "mermaid"},
        {"building site", "crane"},
        {"bullseye", "dartboard"},
        {"hot beverage", "hot drink"},
        {"station", "train station"},
        {"oncoming automobile", "car"},
        {"oncoming bus", "bus"},
        {"oncoming police car", "police car"},
        {"quiet speaker", "speaker"},
        {"loud speaker", "loudspeaker"},
    };
    return labels;
}

// Strips one final "s" from words of four letters or more, so "apples" gives "apple" while "bus"
// is too short to change. Endings in "ss" and "us" stay, which keeps "glass" and "hibiscus" whole.
// It knows no other plural rule: "cherries" would become "cherrie".
std::string singular(const std::string& word) {
    if (word.size() > 3 && word.back() == 's' && word[word.size() - 2] != 's' && word[word.size() - 2] != 'u')
        return word.substr(0, word.size() - 1);
    return word;
}

}  // namespace

// Returns the subject in lower case, so two names can be compared with a plain ==: "Bison" and
// "ox" both give "water buffalo". A name in no group is its own subject. Only whole names match,
// so "old red car" is not taken for "red car".
std::string subjectOf(const std::string& name) {
    const std::string key = lower(name);
    for (const auto& group : synonymGroups())
        for (const auto& member : group)
            if (lower(member) == key) return lower(group.front());
    return key;
}

// A name can belong to several families, one for each telling word: "police car" gives "police"
// and "car". The set is empty when nothing but plain words is left, as for "big red", and such a
// name shares a family with none.
std::set<std::string> familiesOf(const std::string& name) {
    std::set<std::string> out;
    std::string text = lower(name);
    // Hyphenated names count word by word, so "front-facing baby chick" loses three plain words
    // and leaves "chick", which is family "bird".
    std::replace(text.begin(), text.end(), '-', ' ');
    std::stringstream words(text);
    std::string word;
    while (words >> word) {
        while (!word.empty() && (word.back() == '.' || word.back() == '\'')) word.pop_back();
        // Trimming can leave a word empty, and a hyphen can leave a single letter, as in
        // "T-shirt"; the length test drops both.
        if (word.size() < 2 || isPlainWord(word)) continue;
        const auto& table = familyTable();
        // The word is tried as written before its singular, because entries such as "cherries" and
        // "blueberries" would no longer be found once the "s" was gone.
        if (auto f = table.find(word); f != table.end()) {
            out.insert(f->second);
            continue;
        }
        // The second lookup lets one entry serve both forms: "trams" becomes "tram", which the
        // table puts in "train". A word still not found is its own family, in the singular, so
        // "apples" and "apple" agree.
        const std::string one = singular(word);
        if (auto f = table.find(one); f != table.end())
            out.insert(f->second);
        else
            out.insert(one);
    }
    return out;
}

// One shared subject or one shared family is enough. Both tests are needed: "ladybug" and "lady
// beetle" have no family in common but are one subject, while "tulip" and "rose" are two subjects
// of the family "flower".
bool repeatsTutorial(const std::string& name) {
    // The sets are gathered on the first call and kept for the rest of the run, so the tutorial's
    // names are reduced once and not for each candidate. They go through the same two functions as
    // the candidate below, which is what makes the results comparable.
    static const auto tutorial = [] {
        std::pair<std::set<std::string>, std::set<std::string>> subjectsAndFamilies;
        auto add = [&](const std::string& n) {
            subjectsAndFamilies.first.insert(subjectOf(n));
            for (const auto& f : familiesOf(n)) subjectsAndFamilies.second.insert(f);
        };
        for (const auto& p : basePuzzles()) add(p.name);
        add(tutorialTree().name);
        return subjectsAndFamilies;
    }();
    if (tutorial.first.count(subjectOf(name))) return true;
    for (const auto& f : familiesOf(name))
        if (tutorial.second.count(f)) return true;
    return false;
}

// Returns the first problem found, worded for the user, or an empty text when no rule objects. The
// label table goes first, as it can offer a better name; the rules on white have none to suggest.
std::string nameProblem(const std::string& name) {
    const std::string key = lower(name);
    if (auto raw = rawLabels().find(key); raw != rawLabels().end())
        return "'" + name + "' is the artwork's label, a player says '" + raw->second + "'";
    std::stringstream words(key);
    // Compares whole words split at spaces, so "white" counts at any place in the name but not as
    // part of a longer word.
    for (std::string word; words >> word;)
        if (word == "white")
            return "'" + name + "' shows a white subject, which is the empty ground of the coloured picture";
    // Looks for the phrase anywhere in the text, so it also catches "egg whites", whose last word
    // the loop above does not match.
    if (key.find("egg white") != std::string::npos)
        return "'" + name + "' shows egg white, which is the empty ground of the coloured picture";
    return "";
}

}  // namespace pack
