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
  std::optional<Boot2DockerVersion> b2d;
  if (file != nullptr && file->bytes && file->offset == kIsoVolumeNameOffset) b2d = ParseIsoVolumeName(*file->bytes);
  if (!b2d) {
    c.Ok("image.not-checked", "not checked: no boot2docker.iso that names its Boot2Docker version");
    return c;
  }
  std::string text = image + " is " + b2d->name;
  const auto vbox = VirtualBoxVersion(f);
  // Boot2Docker 19.03's guest tools ask VirtualBox for the shared folders'
  // names in a way VirtualBox answers only from 6.0.10 on
  // (VERR_NOT_IMPLEMENTED before): the machine mounts none of them.
  if (vbox && b2d->AtLeast(19, 3) && !vbox->AtLeast(6, 0, 10)) {
    text += ", which mounts none of the machine's shared folders under VirtualBox ";
    text += vbox->text;
    text += ": docker's bind mounts come up empty";
    c.Warn("image.virtualbox-too-old", std::move(text),
           "Install VirtualBox 6.0.10 or later; the machine and its disk stay as they are.");
    return c;
  }
  c.Ok("image.ok", std::move(text));
  return c;
}

}  // namespace doctor
