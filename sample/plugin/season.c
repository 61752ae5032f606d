// An example plug-in. As the install begins it puts this month's advice into the variable ADVICE, which the
// archive later writes into the product's notes. See docs/plug-ins.md.
#include <time.h>

#include "quennelbry_plugin.h"

static const char* AdviceForToday(void) {
  static const char* const bySeason[] = {"Plan the beds and order seed.", "Sow as soon as the soil is warm.",
                                         "Water in the evening.", "Lift the roots and plant garlic."};
  const time_t now = time(NULL);
  const struct tm* today = localtime(&now);
  return bySeason[today ? (today->tm_mon + 1) % 12 / 3 : 0];
}

static void Run(QnParameters* parameters) {
  if (QnGet16(parameters->message) != kQnRunStarts || QnGet32(parameters->flags) & kQnUninstall) return;
  QnText name, advice;
  QnGetCallBacks(parameters)->SetVariable(QnMakeText(name, "ADVICE"), QnMakeText(advice, AdviceForToday()));
}

QN_PLUGIN(Run)
