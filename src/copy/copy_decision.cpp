/*
 * Turns a finished judgement of the target into a plan or a refusal, from its flags and
 * failIfExists alone.
 */
#include "copy/copy_decision.h"

#include "platform/call_failure.h"
#include "platform/copy_calls.h"

namespace kavelin {

CopyPlan PlanFor(const TargetJudgement& judged, bool failIfExists) {
  // With failIfExists, equal bytes suffice for kLeave even if time or mode differ; MayGoOn refuses
  // that same target.
  if ((judged.inStep && !failIfExists) || MadeByAnother(judged, failIfExists)) return CopyPlan::kLeave;
  if (!judged.exists) return CopyPlan::kCreate;
  return judged.sameBytes ? CopyPlan::kRewrite : CopyPlan::kReplace;
}

Outcome MayGoOn(const TargetJudgement& judged, bool failIfExists) {
  if (failIfExists && judged.exists) return CallFailure(copy_calls::AlreadyExists());
  // A target that exists but could not be looked at passes: plain counts only after a look.
  if (judged.exists && judged.looked && !judged.plain) return NotAFile(judged.directory);
  return Outcome::Ok();
}

}  // namespace kavelin
