// What of a fixture install is left after a run of the programs, checked
// piece by piece with a message that names the piece.
#ifndef TESTS_COMPONENT_STATE_H
#define TESTS_COMPONENT_STATE_H

#include <string>
#include <vector>

#include "fixture_lib.h"
#include "transcript.h"

// Both checks also compare every canary (Fixture_Canaries) byte for byte.

// Every piece the options installed is still there: nothing was removed.
void Expect_Nothing_Removed(const FixtureOptions& options);

// Everything the uninstall removes is gone, and everything that is not the
// component's (the options' extras, the Programs folder) is still there.
// keptFiles names files of the component directory that could not be
// deleted (held open): they stay, and so do that directory and its parent.
// keptLinks likewise names link files that stay, with the link folder and
// every level above it; with bLinkAbove the levels above the link folder
// stay.
void Expect_Component_Removed(const FixtureOptions& options,
                              const std::vector<std::string>& keptFiles = std::vector<std::string>(),
                              const std::vector<std::string>& keptLinks = std::vector<std::string>());

// The component installed into a folder shared with others: its keys,
// entries, classes and link folder are gone, the canaries and others' pieces
// are intact; what is left in the folder itself is the caller's to check.
void Expect_Listed_Removed(const FixtureOptions& options);

// The command line of the component's uninstall entry, as the installer
// (or the fixture) wrote it; empty when there is none.
std::string Uninstall_Command();

// The box that ends the run: the last of the nDialogs the run showed,
// Sweepnet's, under its caption, saying sMessage, with OK only.
void Expect_Box(const ScenarioResult& run, const std::string& sMessage, size_t nDialogs);

#endif
