// The code values that the tests' plug-in understands.
#pragma once

enum {
  kProbeTrace,
  kProbeSurvey,
  kProbeSkip,
  kProbeRedirect,
  kProbeStop,
  kProbeLog,
  kProbeParentText,
  kProbeGoBack,
  kProbeDataOnly,
  kProbeResourcesOnly,
  kProbeInternals
};
