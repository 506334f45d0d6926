#pragma once

#include "app/PlanExecutor.h"
#include "app/model/DuplicateGroup.h"
#include "cli/Command.h"
#include "scanners/SimilarPhotos.h"

namespace nuvrel::cli {

// The --plan-out option of the commands that can write a plan.
OptionSpec planOutOption();

// Every finding to the Trash.
RemovalPlan trashPlan(const QList<CleanableItem> &items);
// Of each group of similar photos, every photo but the one Keep Best keeps,
// to the Trash; each entry names the photo that stays.
RemovalPlan similarPhotosPlan(const QList<SimilarPhotoGroup> &groups);

// Writes the plan to the file --plan-out names, in one step, and says so;
// changes nothing else. Returns the exit status.
int writePlanFile(CommandContext &context, const RemovalPlan &plan, const QByteArray &file);

// Carries out the plan as "clean --yes" and "apply --yes" do: a signal lets
// the current item finish and leaves the rest (stopped is then set), and
// each item is recorded in the Recently Removed journal under source as it
// goes. Nothing, and nothing removed, when the journal cannot be written
// (the reason is printed).
std::optional<PlanReport> runRecordedPlan(CommandContext &context, const RemovalPlan &plan, const QString &source,
                                          bool &stopped);

// Prints what a run of a plan did (JSON with --json) and returns the exit
// status: 0 when nothing was skipped or failed, 1 otherwise.
int reportPlanRun(CommandContext &context, const PlanReport &report);

} // namespace nuvrel::cli
