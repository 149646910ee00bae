#pragma once

// The short lesson of every smart-money concept: a tagline, what it is, how to read it, a note
// for beginners, how the backend finds it, and a small glossary. Built in; never fails.

#include <string>
#include <vector>

#include "app/features/smc/models/smc_models.h"

namespace veltaro {

struct SmcTerm {
  std::string term;
  std::string meaning;
};

struct SmcEducation {
  std::string tagline;
  std::string whatItIs;
  std::string howToRead;
  std::string newToThis;
  std::string ifYouTrade;
  std::vector<SmcTerm> terms;

  static const SmcEducation& of(SmcConcept kind);
};

// The reading guide of a result's detail: its concept's "How to read it", told from the side the
// row points to where the lesson speaks of one side only (a structure break that points down
// reads as a bearish one).
const std::string& smcReadingGuide(const SmcRow& row);

}  // namespace veltaro
