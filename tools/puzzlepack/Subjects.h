// Subjects.h: what a puzzle's name says it shows, for the rules a list must keep between
// pictures (no subject twice, at most two of a family) and for the names a player reads.
#pragma once

#include <set>
#include <string>

namespace pack {

// The one subject a name stands for: the name itself, lower-cased, or the first name of its
// group of synonyms ("ram" and "sheep" are one subject, so are "ox" and "water buffalo").
// Two puzzles of one subject are the same drawing to a player and never share a list.
std::string subjectOf(const std::string& name);

// The families a name belongs to: each word of the name that names a thing (not "and", "with",
// a colour or a direction), in its singular form and through the family table ("thunderstorm"
// is a cloud, "taxi" a car). "sun behind rain cloud" is both a sun and a cloud.
std::set<std::string> familiesOf(const std::string& name);

// The name shares its subject or a family with one of the tutorial's 5-by-5 pictures (the
// first ten puzzles of a track should show something new).
bool repeatsTutorial(const std::string& name);

// A list holds at most this many puzzles of any family.
inline constexpr int kFamilyCap = 2;

// Why a name is not a player's word for its picture ("locked" is a state, the picture a
// padlock), or why its subject cannot show on the light ground (a white flower is its empty
// cells); empty when the name is good.
std::string nameProblem(const std::string& name);

}  // namespace pack
