#include "platform/single_instance.h"

#include "platform/instance_activation.h"

namespace qd::platform {

void on_instance_activation(std::function<void()> activate) {
  detail::InstanceActivation::instance().set_handler(std::move(activate));
}

}  // namespace qd::platform
