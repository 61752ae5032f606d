// An updater for the tests. It keeps the target as "kept", and puts the update file's text in its place. An
// update that reads "fail" fails.
#include <stdio.h>
#include <stdlib.h>

#include "quennelbry_plugin.h"

static int16_t Update(const char* updatePath, const char* targetPath, const char* keptPath) {
  char text[64] = "";
  FILE* file = fopen(updatePath, "r");
  if (!file) return -43;
  const size_t length = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  if (strcmp(text, "fail") == 0) return -1;

  if (rename(targetPath, keptPath) != 0 || !(file = fopen(targetPath, "w"))) return -36;
  fwrite(text, 1, length, file);
  return fclose(file) == 0 ? 0 : -36;
}

QN_EXPORT int16_t UpdaterMain(QnUpdaterParameters* parameters) __asm__("main");

int16_t UpdaterMain(QnUpdaterParameters* parameters) {
  const QnFileSpec* target = QnResolve(QnGet32(parameters->targetFile), NULL);
  QnFileSpec* output = QnResolve(QnGet32(parameters->outputFile), NULL);
  if (QnGet16(parameters->version) != 150 || output->name[0] != 0) return -50;
  *output = *target;
  memcpy(output->name, "\4kept", 5);

  *(uint8_t*)QnResolve(QnGet32(parameters->fileProgressBar), NULL) = 50;
  (*(QnProcedure*)QnResolve(QnGet32(parameters->handleEvents), NULL))();

  char* paths[] = {QnCopyPath(QnResolve(QnGet32(parameters->updateFile), NULL)), QnCopyPath(target),
                   QnCopyPath(output)};
  const int16_t result = Update(paths[0], paths[1], paths[2]);
  for (int i = 0; i < 3; ++i) free(paths[i]);
  QnSet16(parameters->flags, kQnTargetMovedAside);
  return result;
}
