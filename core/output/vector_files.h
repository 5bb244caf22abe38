// SVG and PDF pictures from a drawing's shapes (vector_drawing.h).
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/output/vector_drawing.h"

// Collects the shapes of a picture of width x height pixels on a background, and writes them
// as a file at Finish. Triangles are filled and outlined in their own colour, one pixel wide,
// as the painting fills a triangle's edge pixels too; edges are one pixel wide, with round
// ends and joins. Consecutive edges that meet end to start become one line.
class TVectorPicture : public TVectorSink {
  public:
    TVectorPicture(int width, int height, TColor background)
        : Width(width), Height(height), Background(background) {}

    void Triangle(const std::array<TVectorPoint, 3>& corners, TColor colour) override;
    void Segment(TVectorPoint from, TVectorPoint to, TColor colour) override;
    void Polygon(std::span<const TVectorPoint> corners, TColor colour) override;
    void Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) override;
    void Dot(TVectorPoint centre, double diameter, TColor colour) override;

    // Writes the whole file. False when a write failed.
    virtual bool Finish(std::FILE* file) = 0;

  protected:
    // A piece's outline in its own colour, this wide: enough to close the hairline gaps that
    // smoothing leaves between neighbours, too little to cover the lines drawn on them.
    static constexpr double PieceOutline = 0.5;

    // Shapes reach the file's own form through these, in order.
    virtual void AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) = 0;
    virtual void AddLine(const std::vector<TVectorPoint>& points, TColor colour, double width) = 0;
    virtual void AddPolygon(std::span<const TVectorPoint> corners, TColor colour) = 0;
    virtual void AddDot(TVectorPoint centre, double diameter, TColor colour) = 0;
    // Hands on the line being gathered, if any.
    void EndLine();

    const int Width;
    const int Height;
    const TColor Background;

  private:
    void Gather(TVectorPoint from, TVectorPoint to, TColor colour, double width);

    std::vector<TVectorPoint> Line; // the edges gathered so far, end to start
    TColor LineColour;
    double LineWidth = 1;
};

// An SVG 1.1 document, width x height pixels, coordinates with three decimals.
class TSvgPicture : public TVectorPicture {
  public:
    using TVectorPicture::TVectorPicture;
    bool Finish(std::FILE* file) override;

  private:
    // How a class paints: filled and outlined one pixel wide (a triangle), a line of a width,
    // a piece (filled, outlined thinly), a dot (filled only).
    enum class TPaint { Triangle, Line, Piece, Dot };
    struct TClass {
        TColor Colour;
        TPaint Paint = TPaint::Triangle;
        double LineWidth = 1;
        bool operator==(const TClass&) const = default;
    };

    void AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) override;
    void AddLine(const std::vector<TVectorPoint>& points, TColor colour, double width) override;
    void AddPolygon(std::span<const TVectorPoint> corners, TColor colour) override;
    void AddDot(TVectorPoint centre, double diameter, TColor colour) override;
    std::string ClassOf(const TClass& style);

    std::string Body;
    std::vector<TClass> Classes; // index i is class "c<i>"
};

// A PDF 1.4 document of one page, a pixel being 0.75 point (96 pixels an inch, as the SVG
// picture's size is read), its drawing compressed.
class TPdfPicture : public TVectorPicture {
  public:
    using TVectorPicture::TVectorPicture;
    bool Finish(std::FILE* file) override;

  private:
    void AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) override;
    void AddLine(const std::vector<TVectorPoint>& points, TColor colour, double width) override;
    void AddPolygon(std::span<const TVectorPoint> corners, TColor colour) override;
    void AddDot(TVectorPoint centre, double diameter, TColor colour) override;
    void SetColours(TColor fill, TColor stroke);
    void SetLineWidth(double width);

    std::string Content;
    std::optional<TColor> Fill; // the colours the content has set so far
    std::optional<TColor> StrokeColour;
    double LineWidth = 1; // as the content's start sets it
};
