// The Boot2Docker image against the VirtualBox that runs it.
#include "doctor/boot2docker_image.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"

namespace doctor {

Check CheckBoot2DockerImage(const Facts& f) {
  Check c{"Boot2Docker image", {}, {}};
  const std::string image = ImageToBoot(f);
  // The volume name as read from its place; bytes read from elsewhere in
  // the file are no name.
  const FileFact* file = image.empty() ? nullptr : f.File(image);
  const bool named = file != nullptr && file->bytes && file->offset == kIsoVolumeNameOffset;
  const auto b2d = named ? ParseIsoVolumeName(*file->bytes) : std::nullopt;
  if (!b2d) {
    c.Ok("image.not-checked", image.empty() ? "not checked: no boot2docker.iso yet"
                                            : "not checked: " + image + " names no Boot2Docker version");
    return c;
  }
  const auto vbox = VirtualBoxVersion(f);
  // Boot2Docker 19.03's guest tools ask VirtualBox for the shared folders'
  // names in a way VirtualBox answers only from 6.0.10 on
  // (VERR_NOT_IMPLEMENTED before): the machine mounts none of them.
  if (vbox && b2d->AtLeast(19, 3) && !vbox->AtLeast(6, 0, 10)) {
    c.Warn("image.virtualbox-too-old",
           image + " is " + b2d->name + ", which mounts none of the machine's shared folders under VirtualBox " +
               vbox->text + ": docker's bind mounts come up empty",
           "Install VirtualBox 6.0.10 or later; the machine and its disk stay as they are.");
    return c;
  }
  c.Ok("image.ok", b2d->name + " (" + image + ")");
  return c;
}

}  // namespace doctor
