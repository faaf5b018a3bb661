#pragma once

namespace flurrin {

// How a sprite or particle is put over what lies below: normal alpha blending, or added light.
enum class BlendMode { Alpha, Add };

} // namespace flurrin
