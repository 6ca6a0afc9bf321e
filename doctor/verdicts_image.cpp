// The Boot2Docker image against the VirtualBox that runs it.
#include "doctor/boot2docker_image.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"

namespace doctor {

Check CheckBoot2DockerImage(const Facts& f) {
  Check c{"Boot2Docker image", {}, {}};
  const std::string image = ImageToBoot(f);
  const std::string* name = image.empty() ? nullptr : f.Bytes(image);
  const auto b2d = name ? ParseIsoVolumeName(*name) : std::nullopt;
  if (!b2d) {
    c.Ok("image.not-checked", image.empty() ? "not checked: no boot2docker.iso yet"
                                            : "not checked: " + image + " names no Boot2Docker version");
    return c;
  }
  const auto vbox = VirtualBoxVersion(f);
  // Boot2Docker 19.03's shared folder module needs what VirtualBox 6.0.10
  // added: under an older one the machine's shared folders mount, but show
  // no files.
  if (vbox && b2d->AtLeast(19, 3) && !vbox->AtLeast(6, 0, 10)) {
    c.Warn("image.virtualbox-too-old",
           image + " is " + b2d->name + ", whose shared folders show no files under VirtualBox " + vbox->text +
               ": docker's bind mounts come up empty",
           "Install VirtualBox 6.0.10 or later; the machine and its disk stay as they are.");
    return c;
  }
  c.Ok("image.ok", b2d->name + " (" + image + ")");
  return c;
}

}  // namespace doctor
