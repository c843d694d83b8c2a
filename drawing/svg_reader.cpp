#include "drawing/svg_reader.hpp"

// The XML parser and SVG++ are header-only; what they throw is caught here
// and said in words.
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <rapidxml_ns/rapidxml_ns.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>
#include <tuple>
#include <utility>
#include <vector>

namespace handdraw {
namespace {

using Xml = const rapidxml_ns::xml_node<>*;

// The farthest a point may lie from the drawing's origin, in its pixels.
constexpr double kFarthest = 1e6;

// What an element passes on to its children: the SVG properties that are
// inherited, and the transform from its user space to the drawing's
// pixels. Opacity is not inherited in SVG; a group's multiplies into its
// children's here, which is what it looks like wherever they do not
// overlap.
struct Frame {
  agg::trans_affine toDrawing;
  std::optional<Paint> fill = Paint{};  // black
  bool fillIsCurrentColour = false;
  std::optional<Paint> stroke;
  bool strokeIsCurrentColour = false;
  std::uint32_t colour = 0;
  double fillOpacity = 1.0;
  double strokeOpacity = 1.0;
  double opacity = 1.0;
  double strokeWidth = 1.0;
  bool evenOdd = false;
  bool hidden = false;  // display="none"
  // The element's own path, in its user space.
  agg::path_storage path;
  bool hasPath = false;
};

std::uint32_t rgbOf(int colour) { return static_cast<std::uint32_t>(colour) & 0xFFFFFFU; }

// Deeper than this, a document is refused before it is parsed: the XML
// parser and the traversal both recurse once a level, and real drawings
// nest a few dozen levels at most.
constexpr int kMaxDepth = 1000;

// How deeply the document's elements nest, read from the text alone:
// comments, CDATA sections, processing instructions and declarations are
// passed over, and quoted attribute values too. It only guards the parser:
// a document it misjudges is one the parser then refuses.
int nestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  const auto skipPast = [&text](std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
  };
  for (std::size_t i = text.find('<'); i < text.size(); i = text.find('<', i)) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = skipPast(i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = skipPast(i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = skipPast(i + 2, "?>");
    } else if (rest.starts_with("<!")) {
      const std::size_t close = text.find('>', i);
      const std::size_t subset = text.find('[', i);
      i = subset < close ? skipPast(subset, "]") : skipPast(i, ">");
    } else if (rest.starts_with("</")) {
      --depth;
      i = skipPast(i, ">");
    } else {
      // A start tag: to its end, past quoted values.
      std::size_t at = i + 1;
      char quote = 0;
      for (; at < text.size() && (quote != 0 || text[at] != '>'); ++at) {
        if (quote == 0 && (text[at] == '"' || text[at] == '\'')) {
          quote = text[at];
        } else if (text[at] == quote) {
          quote = 0;
        }
      }
      if (at < text.size() && text[at - 1] != '/') {
        deepest = std::max(deepest, ++depth);
      }
      i = at;
    }
  }
  return deepest;
}

// A length of the root element in pixels (96 to the inch), or nothing
// where it is missing, relative (a percentage, em) or not a length.
std::optional<double> absoluteLength(const char* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  const std::string unit(end);
  constexpr std::array<std::pair<const char*, double>, 7> kUnits = {{{"", 1.0},
                                                                     {"px", 1.0},
                                                                     {"in", 96.0},
                                                                     {"cm", 96.0 / 2.54},
                                                                     {"mm", 96.0 / 25.4},
                                                                     {"pt", 96.0 / 72.0},
                                                                     {"pc", 16.0}}};
  for (const auto& [name, pixels] : kUnits) {
    if (unit == name) {
      return value * pixels;
    }
  }
  return std::nullopt;
}

// The drawing's size, as librsvg takes it: the root's width and height
// where they are absolute, else the viewBox's, else the one missing from
// the other by the viewBox's proportions; 100 x 100 where nothing says.
std::pair<double, double> sizeOf(Xml root) {
  const auto attribute = [root](const char* name) -> const char* {
    const auto* a = root->first_attribute(name);
    return a != nullptr ? a->value() : nullptr;
  };
  std::optional<double> width = absoluteLength(attribute("width"));
  std::optional<double> height = absoluteLength(attribute("height"));
  std::array<double, 4> box{};
  bool hasBox = false;
  if (const char* viewBox = attribute("viewBox")) {
    std::string text(viewBox);
    std::replace(text.begin(), text.end(), ',', ' ');
    const char* at = text.c_str();
    hasBox = true;
    for (double& v : box) {
      char* end = nullptr;
      v = std::strtod(at, &end);
      hasBox = hasBox && end != at && std::isfinite(v);
      at = end;
    }
    hasBox = hasBox && box[2] > 0 && box[3] > 0;
  }
  if (hasBox) {
    if (width && !height) {
      height = *width * box[3] / box[2];
    } else if (height && !width) {
      width = *height * box[2] / box[3];
    }
  }
  return {width.value_or(hasBox ? box[2] : 100.0), height.value_or(hasBox ? box[3] : 100.0)};
}

// The SVG++ context: one for the whole document, with a frame for each
// element entered.
class Reader {
 public:
  using length_factory_type = svgpp::factory::length::unitless<>;

  explicit Reader(Drawing& drawing) : drawing_(drawing) {
    frames_.emplace_back();
    // Percentages of the root element's own size are of the drawing's.
    lengths_.set_viewport_size(drawing.width, drawing.height);
  }
  [[nodiscard]] const length_factory_type& length_factory() const { return lengths_; }

  // Elements.
  template <class ElementTag>
  void on_enter_element(ElementTag /*tag*/) {
    Frame next = frames_.back();
    next.opacity = 1.0;
    next.path = agg::path_storage();
    next.hasPath = false;
    next.opacity = frames_.back().opacity;
    frames_.push_back(std::move(next));
    if (frames_.size() == 2) {
      // A child of the root element: a chapter of its own.
      chapter_ = drawing_.chapters.size();
      drawing_.chapters.push_back(std::to_string(chapter_ + 1));
    }
  }
  void on_exit_element() {
    Frame& frame = frames_.back();
    if (frame.hasPath && !frame.hidden) {
      addShape(frame);
    }
    frames_.pop_back();
  }

  // The transform and the viewport (SVG++ turns viewBox and
  // preserveAspectRatio into a transform).
  void transform_matrix(const boost::array<double, 6>& m) {
    agg::trans_affine local(m[0], m[1], m[2], m[3], m[4], m[5]);
    local *= frames_.back().toDrawing;
    frames_.back().toDrawing = local;
  }
  void set_viewport(double /*x*/, double /*y*/, double /*width*/, double /*height*/) {}
  void set_viewbox_size(double /*width*/, double /*height*/) {}
  void disable_rendering() { frames_.back().hidden = true; }

  // The path, absolute, with arcs and quadratic curves as cubic ones.
  void path_move_to(double x, double y, svgpp::tag::coordinate::absolute /*tag*/) {
    frames_.back().path.move_to(x, y);
    frames_.back().hasPath = true;
  }
  void path_line_to(double x, double y, svgpp::tag::coordinate::absolute /*tag*/) {
    frames_.back().path.line_to(x, y);
  }
  void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                            svgpp::tag::coordinate::absolute /*tag*/) {
    frames_.back().path.curve4(x1, y1, x2, y2, x, y);
  }
  void path_quadratic_bezier_to(double x1, double y1, double x, double y,
                                svgpp::tag::coordinate::absolute /*tag*/) {
    frames_.back().path.curve3(x1, y1, x, y);
  }
  void path_elliptical_arc_to(double /*rx*/, double /*ry*/, double /*rotation*/, bool /*large*/,
                              bool /*sweep*/, double x, double y,
                              svgpp::tag::coordinate::absolute /*tag*/) {
    frames_.back().path.line_to(x, y);  // not reached: arcs come as curves
  }
  void path_close_subpath() { frames_.back().path.close_polygon(); }
  void path_exit() {}

  // Painting properties.
  template <class Tag, class... Rest>
  void set(Tag /*tag*/, Rest&&... /*rest*/) {}  // the rest: not drawn

  void set(svgpp::tag::attribute::fill /*tag*/, svgpp::tag::value::none /*v*/) {
    frames_.back().fill.reset();
  }
  void set(svgpp::tag::attribute::fill /*tag*/, svgpp::tag::value::currentColor /*v*/) {
    frames_.back().fill = Paint{};
    frames_.back().fillIsCurrentColour = true;
  }
  void set(svgpp::tag::attribute::fill /*tag*/, int colour) {
    frames_.back().fill = Paint{rgbOf(colour), 1.0};
    frames_.back().fillIsCurrentColour = false;
  }
  void set(svgpp::tag::attribute::stroke /*tag*/, svgpp::tag::value::none /*v*/) {
    frames_.back().stroke.reset();
  }
  void set(svgpp::tag::attribute::stroke /*tag*/, svgpp::tag::value::currentColor /*v*/) {
    frames_.back().stroke = Paint{};
    frames_.back().strokeIsCurrentColour = true;
  }
  void set(svgpp::tag::attribute::stroke /*tag*/, int colour) {
    frames_.back().stroke = Paint{rgbOf(colour), 1.0};
    frames_.back().strokeIsCurrentColour = false;
  }
  void set(svgpp::tag::attribute::color /*tag*/, int colour) {
    frames_.back().colour = rgbOf(colour);
  }
  void set(svgpp::tag::attribute::stroke_width /*tag*/, double width) {
    frames_.back().strokeWidth = width;
  }
  void set(svgpp::tag::attribute::opacity /*tag*/, double value) {
    frames_.back().opacity *= std::clamp(value, 0.0, 1.0);
  }
  void set(svgpp::tag::attribute::fill_opacity /*tag*/, double value) {
    frames_.back().fillOpacity = std::clamp(value, 0.0, 1.0);
  }
  void set(svgpp::tag::attribute::stroke_opacity /*tag*/, double value) {
    frames_.back().strokeOpacity = std::clamp(value, 0.0, 1.0);
  }
  void set(svgpp::tag::attribute::fill_rule /*tag*/, svgpp::tag::value::evenodd /*v*/) {
    frames_.back().evenOdd = true;
  }
  void set(svgpp::tag::attribute::fill_rule /*tag*/, svgpp::tag::value::nonzero /*v*/) {
    frames_.back().evenOdd = false;
  }
  void set(svgpp::tag::attribute::display /*tag*/, svgpp::tag::value::none /*v*/) {
    frames_.back().hidden = true;
  }

 private:
  void addShape(const Frame& frame) {
    DrawingShape shape;
    shape.chapter = chapter_;
    shape.evenOdd = frame.evenOdd;
    if (frame.fill) {
      shape.fill = Paint{frame.fillIsCurrentColour ? frame.colour : frame.fill->rgb,
                         frame.fillOpacity * frame.opacity};
    }
    if (frame.stroke) {
      shape.stroke = Paint{frame.strokeIsCurrentColour ? frame.colour : frame.stroke->rgb,
                           frame.strokeOpacity * frame.opacity};
    }
    // The stroke's width as it lands: scaled by the transform's mean scale.
    shape.strokeWidth = frame.strokeWidth * frame.toDrawing.scale();
    if (!std::isfinite(shape.strokeWidth) || shape.strokeWidth < 0) {
      shape.strokeWidth = 0;
    }
    shape.strokeWidth = std::min(shape.strokeWidth, kFarthest);
    // Curves are flattened where they land, finely enough for a fitted
    // window several times the drawing's size.
    agg::path_storage path = frame.path;
    agg::conv_transform<agg::path_storage> landed(path,
                                                  const_cast<agg::trans_affine&>(frame.toDrawing));
    agg::conv_curve<agg::conv_transform<agg::path_storage>> flat(landed);
    flat.approximation_scale(4.0);
    double x = 0;
    double y = 0;
    landed.rewind(0);
    flat.rewind(0);
    for (unsigned command = flat.vertex(&x, &y); !agg::is_stop(command);
         command = flat.vertex(&x, &y)) {
      // A point beyond any screen (or not a number) is drawn at the edge of
      // what can be: the rasteriser works in integers.
      x = std::isfinite(x) ? std::clamp(x, -kFarthest, kFarthest) : 0.0;
      y = std::isfinite(y) ? std::clamp(y, -kFarthest, kFarthest) : 0.0;
      if (agg::is_move_to(command)) {
        shape.outline.push_back({{{x, y}}, false});
      } else if (agg::is_vertex(command)) {
        if (shape.outline.empty()) {
          shape.outline.push_back({});
        }
        shape.outline.back().points.push_back({x, y});
      } else if (agg::is_close(command) && !shape.outline.empty()) {
        shape.outline.back().closed = true;
      }
    }
    if (!shape.outline.empty() && (shape.fill || shape.stroke)) {
      drawing_.shapes.push_back(std::move(shape));
    }
  }

  Drawing& drawing_;
  length_factory_type lengths_;
  std::vector<Frame> frames_;
  std::size_t chapter_ = 0;
};

// What a browser does with what it does not know: an unknown attribute or
// style property, or a value it cannot read, is passed over and the rest is
// drawn; so is an element SVG does not have.
struct Lenient : svgpp::policy::error::raise_exception<Reader> {
  template <class XMLElement, class ElementName>
  static bool unknown_element(const Reader& /*reader*/, const XMLElement& /*element*/,
                              const ElementName& /*name*/) {
    return true;
  }
  template <class XMLAttribute, class AttributeName, class... Source>
  static bool unknown_attribute(const Reader& /*reader*/, const XMLAttribute& /*attribute*/,
                                const AttributeName& /*name*/, Source... /*source*/) {
    return true;
  }
  template <class AttributeTag, class AttributeValue>
  static bool parse_failed(const Reader& /*reader*/, AttributeTag /*tag*/,
                           const AttributeValue& /*value*/) {
    return true;
  }
  template <class AttributeTag>
  static bool negative_value(const Reader& /*reader*/, AttributeTag /*tag*/) {
    return true;
  }
};

using ProcessedElements =
    boost::mpl::set<svgpp::tag::element::svg, svgpp::tag::element::g, svgpp::tag::element::circle,
                    svgpp::tag::element::ellipse, svgpp::tag::element::line,
                    svgpp::tag::element::path, svgpp::tag::element::polygon,
                    svgpp::tag::element::polyline, svgpp::tag::element::rect>::type;

// The attributes read: the shapes' geometry, element by element, the
// viewport's, and the painting properties drawn.
template <class Set, class More>
using Joined =
    typename boost::mpl::fold<More, Set, boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;
using ProcessedAttributes =
    Joined<Joined<boost::mpl::set<
                      svgpp::tag::attribute::transform, svgpp::tag::attribute::fill,
                      svgpp::tag::attribute::stroke, svgpp::tag::attribute::color,
                      svgpp::tag::attribute::stroke_width, svgpp::tag::attribute::opacity,
                      svgpp::tag::attribute::fill_opacity, svgpp::tag::attribute::stroke_opacity,
                      svgpp::tag::attribute::fill_rule, svgpp::tag::attribute::display>::type,
                  svgpp::traits::viewport_attributes>,
           svgpp::traits::shapes_attributes_by_element>;

}  // namespace

SvgReading readSvg(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return {std::nullopt, "empty"};
  }
  if (nestingDepth(text) > kMaxDepth) {
    return {std::nullopt, "nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)"};
  }
  // rapidxml parses in place, and wants the text to end in a zero.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  Drawing drawing;
  try {
    rapidxml_ns::xml_document<> document;
    document.parse<rapidxml_ns::parse_default>(buffer.data());
    // The document's element, whatever prefix it has, in SVG's namespace.
    Xml root = document.first_node();
    while (root != nullptr && root->type() != rapidxml_ns::node_element) {
      root = root->next_sibling();
    }
    const std::string_view svgNamespace = "http://www.w3.org/2000/svg";
    if (root == nullptr || std::string_view(root->local_name(), root->local_name_size()) != "svg" ||
        std::string_view(root->namespace_uri(), root->namespace_uri_size()) != svgNamespace) {
      return {std::nullopt, "not an SVG drawing"};
    }
    std::tie(drawing.width, drawing.height) = sizeOf(root);
    if (drawing.width > kFarthest || drawing.height > kFarthest) {
      return {std::nullopt, "larger than a million pixels a side"};
    }
    Reader reader(drawing);
    svgpp::document_traversal<
        svgpp::processed_elements<ProcessedElements>,
        svgpp::processed_attributes<ProcessedAttributes>,
        svgpp::path_policy<svgpp::policy::path::minimal>,
        svgpp::basic_shapes_policy<svgpp::policy::basic_shapes::all_to_path>,
        svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
        svgpp::length_policy<svgpp::policy::length::forward_to_method<Reader>>,
        svgpp::error_policy<Lenient>>::load_document(root, reader);
  } catch (const rapidxml_ns::parse_error& e) {
    return {std::nullopt, std::string("not well-formed XML: ") + e.what()};
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  }
  return {std::move(drawing), {}};
}

}  // namespace handdraw
