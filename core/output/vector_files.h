// SVG and PDF pictures from a drawing's shapes (vector_drawing.h).
#pragma once

#include <cstdio>
#include <optional>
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

    // Writes the whole file. False when a write failed.
    virtual bool Finish(std::FILE* file) = 0;

  protected:
    // Shapes reach the file's own form through these, in order.
    virtual void AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) = 0;
    virtual void AddLine(const std::vector<TVectorPoint>& points, TColor colour) = 0;
    // Hands on the line being gathered, if any.
    void EndLine();

    const int Width;
    const int Height;
    const TColor Background;

  private:
    std::vector<TVectorPoint> Line; // the edges gathered so far, end to start
    TColor LineColour;
};

// An SVG 1.1 document, width x height pixels, coordinates with three decimals.
class TSvgPicture : public TVectorPicture {
  public:
    using TVectorPicture::TVectorPicture;
    bool Finish(std::FILE* file) override;

  private:
    void AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) override;
    void AddLine(const std::vector<TVectorPoint>& points, TColor colour) override;
    std::string ClassOf(TColor colour, bool filled);

    std::string Body;
    std::vector<std::pair<TColor, bool>> Classes; // index i is class "c<i>": colour, filled
};

// A PDF 1.4 document of one page, a pixel being 0.75 point (96 pixels an inch, as the SVG
// picture's size is read), its drawing compressed.
class TPdfPicture : public TVectorPicture {
  public:
    using TVectorPicture::TVectorPicture;
    bool Finish(std::FILE* file) override;

  private:
    void AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) override;
    void AddLine(const std::vector<TVectorPoint>& points, TColor colour) override;
    void SetColours(TColor fill, TColor stroke);

    std::string Content;
    std::optional<TColor> Fill; // the colours the content has set so far
    std::optional<TColor> Stroke;
};
